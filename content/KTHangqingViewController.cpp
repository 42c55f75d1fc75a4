/*
 * Builds a white screen whose only control is the left "home_me" bar button. The button posts
 * "SLIDERNOTI" on the default notification center. Analytics page views named after the class open
 * in viewWillAppear and close in viewWillDisappear, each after the base call.
 */
#include "content/KTHangqingViewController.h"

#include "common/JXBarButtonItem.h"
#include "platform/core/NotificationCenter.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/View.h"

KTHangqingViewController::KTHangqingViewController(QObject* parent) : kit::ViewController(parent) {}

void KTHangqingViewController::viewDidLoad()
{
    view()->setBackgroundColor(Qt::white);
    navigationItem()->setLeftBarButtonItem(
        JXBarButtonItem::itemWithImageName("home_me", "home_me", this, [this] { personal(); }));
}

void KTHangqingViewController::personal()
{
    // Only the notification name is posted; the screen itself does not change.
    kit::NotificationCenter::defaultCenter().post("SLIDERNOTI");
}

void KTHangqingViewController::viewWillAppear(bool animated)
{
    kit::ViewController::viewWillAppear(animated);
    kit::Analytics::beginPageView("KTHangqingViewController");
}

void KTHangqingViewController::viewWillDisappear(bool animated)
{
    kit::ViewController::viewWillDisappear(animated);
    kit::Analytics::endPageView("KTHangqingViewController");
}
