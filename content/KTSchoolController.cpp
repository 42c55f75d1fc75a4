/*
 * Builds a white screen with a left "home_me" bar button. The button posts "SLIDERNOTI" on the
 * default notification center. Analytics page views under "KTSchoolController" are opened on
 * appear and closed on disappear, each after the base call.
 */
#include "content/KTSchoolController.h"

#include "common/JXBarButtonItem.h"
#include "platform/core/NotificationCenter.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/View.h"

KTSchoolController::KTSchoolController(QObject* parent) : kit::ViewController(parent) {}

void KTSchoolController::viewDidLoad()
{
    view()->setBackgroundColor(Qt::white);
    navigationItem()->setLeftBarButtonItem(
        JXBarButtonItem::itemWithImageName("home_me", "home_me", this, [this] { personal(); }));
}

void KTSchoolController::personal()
{
    // Only the notification name goes out, with no payload.
    kit::NotificationCenter::defaultCenter().post("SLIDERNOTI");
}

void KTSchoolController::viewWillAppear(bool animated)
{
    kit::ViewController::viewWillAppear(animated);
    kit::Analytics::beginPageView("KTSchoolController");
}

void KTSchoolController::viewWillDisappear(bool animated)
{
    kit::ViewController::viewWillDisappear(animated);
    kit::Analytics::endPageView("KTSchoolController");
}
