/*
 * Builds a white screen with a left "home_me" bar button whose tap posts "SLIDERNOTI" on the
 * default notification center. Analytics page views named "KTHomeController" open when the screen
 * appears and close when it disappears.
 */
#include "content/KTHomeController.h"

#include "common/JXBarButtonItem.h"
#include "platform/core/NotificationCenter.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/View.h"

KTHomeController::KTHomeController(QObject* parent) : kit::ViewController(parent) {}

void KTHomeController::viewDidLoad()
{
    view()->setBackgroundColor(Qt::white);
    navigationItem()->setLeftBarButtonItem(
        JXBarButtonItem::itemWithImageName("home_me", "home_me", this, [this] { personal(); }));
}

void KTHomeController::personal()
{
    // Only the notification is posted; this screen holds no menu state.
    kit::NotificationCenter::defaultCenter().post("SLIDERNOTI");
}

void KTHomeController::viewWillAppear(bool animated)
{
    kit::ViewController::viewWillAppear(animated);
    // The base class runs first, then the page view starts under the class name used again in
    // viewWillDisappear.
    kit::Analytics::beginPageView("KTHomeController");
}

void KTHomeController::viewWillDisappear(bool animated)
{
    kit::ViewController::viewWillDisappear(animated);
    kit::Analytics::endPageView("KTHomeController");
}
