/*
 * Builds a placeholder screen with a white background and a left "home_me" bar button. Tapping the
 * button posts "SLIDERNOTI" for whatever listens. Page-view analytics under the class name open on
 * appear and close on disappear.
 */
#include "content/KTAttViewController.h"

#include "common/JXBarButtonItem.h"
#include "platform/core/NotificationCenter.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/View.h"

KTAttViewController::KTAttViewController(QObject* parent) : kit::ViewController(parent) {}

void KTAttViewController::viewDidLoad()
{
    view()->setBackgroundColor(Qt::white);
    navigationItem()->setLeftBarButtonItem(
        JXBarButtonItem::itemWithImageName("home_me", "home_me", this, [this] { personal(); }));
}

void KTAttViewController::personal()
{
    // Posted with no sender or payload, so listeners get only the name.
    kit::NotificationCenter::defaultCenter().post("SLIDERNOTI");
}

void KTAttViewController::viewWillAppear(bool animated)
{
    kit::ViewController::viewWillAppear(animated);
    // Begun and ended under the same literal name so the analytics pair matches.
    kit::Analytics::beginPageView("KTAttViewController");
}

void KTAttViewController::viewWillDisappear(bool animated)
{
    kit::ViewController::viewWillDisappear(animated);
    kit::Analytics::endPageView("KTAttViewController");
}
