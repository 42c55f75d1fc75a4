#include "demo/DemoScreenshots.h"

#include "app/AppDelegate.h"
#include "app/ShownScreens.h"
#include "content/data/KTHangqingViewController.h"
#include "content/home/KTHomeBaseController.h"
#include "content/home/KTHomeController.h"
#include "demo/DemoWallet.h"
#include "demo/MenuDemo.h"
#include "demo/SchoolDemo.h"
#include "platform/core/time/Timer.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/screens/SideMenuController.h"
#include "platform/ui/screens/TabBarController.h"
#include "platform/ui/view/Touch.h"
#include "platform/ui/view/Window.h"

#include <QDebug>

namespace {

// With VELTORA_SCREENSHOT set, the application saves a picture of its first
// screen there, VELTORA_SCREENSHOT_DELAY seconds (default 3) after launch.
void scheduleScreenshot(AppDelegate* delegate)
{
    const QString path = qEnvironmentVariable("VELTORA_SCREENSHOT");
    if (path.isEmpty())
        return;
    bool ok = false;
    double delay = qEnvironmentVariable("VELTORA_SCREENSHOT_DELAY").toDouble(&ok);
    if (!ok || delay < 0)
        delay = 3.0;
    kit::Timer::singleShot(delay, delegate, [path] {
        kit::Window* w = kit::Window::lastWindow();
        if (!w) {
            qWarning().noquote() << "screenshot: no window to take";
            return;
        }
        if (!w->grab().save(path, "PNG"))
            qWarning().noquote() << "screenshot: could not write" << path;
    });
}

void saveWindow(const QString& path)
{
    kit::Window* w = kit::Window::lastWindow();
    if (w && !w->grab().save(path, "PNG"))
        qWarning().noquote() << "screenshot: could not write" << path;
}

// Seconds the data-tab pictures take before the room is tapped.
constexpr double kDataShotsLength = 9.0;

// With VELTORA_SCREENSHOT_DATA set as well (a path prefix), the demo then
// opens the data tab as a user would, saves <prefix>market.png 4 s later,
// chooses "资讯", saves <prefix>feed.png 4 s after that and goes back to the
// home tab.
bool scheduleDataScreenshots(AppDelegate* delegate)
{
    const QString prefix = qEnvironmentVariable("VELTORA_SCREENSHOT_DATA");
    if (prefix.isEmpty())
        return false;
    bool ok = false;
    double start = qEnvironmentVariable("VELTORA_SCREENSHOT_DELAY").toDouble(&ok);
    if (!ok || start < 0)
        start = 3.0;
    start += 0.3;
    kit::Timer::singleShot(start, delegate, [prefix, delegate] {
        kit::TabBarController* tabs = ShownScreens::tabs();
        if (!tabs || tabs->viewControllers().size() < 4) {
            qWarning().noquote() << "screenshot: no data tab";
            return;
        }
        tabs->setSelectedIndex(3);
        kit::Timer::singleShot(4.0, delegate, [prefix, delegate] {
            saveWindow(prefix + "market.png");
            kit::TabBarController* shown = ShownScreens::tabs();
            kit::NavigationController* nav = shown ? shown->viewControllers().at(3)->asNavigationController() : nullptr;
            auto* data = nav && !nav->viewControllers().isEmpty()
                             ? qobject_cast<KTHangqingViewController*>(nav->viewControllers().first())
                             : nullptr;
            if (!data || !data->segment()) {
                qWarning().noquote() << "screenshot: no data tab switch";
                return;
            }
            kit::Touch::tap(data->segment(), data->segment()->segmentRect(1).center());
            kit::Timer::singleShot(4.0, delegate, [prefix] {
                saveWindow(prefix + "feed.png");
                if (kit::TabBarController* last = ShownScreens::tabs())
                    last->setSelectedIndex(0);
            });
        });
    });
    return true;
}

// With VELTORA_SCREENSHOT_ROOM set as well, the demo then taps the first room
// of the home list as a user would and, VELTORA_SCREENSHOT_ROOM_DELAY seconds
// (default 6) later, saves a picture of the room it opened.
void scheduleRoomScreenshot(AppDelegate* delegate, double after)
{
    const QString path = qEnvironmentVariable("VELTORA_SCREENSHOT_ROOM");
    if (path.isEmpty())
        return;
    bool ok = false;
    double tapAt = qEnvironmentVariable("VELTORA_SCREENSHOT_DELAY").toDouble(&ok);
    if (!ok || tapAt < 0)
        tapAt = 3.0;
    tapAt += 0.5 + after;
    double delay = qEnvironmentVariable("VELTORA_SCREENSHOT_ROOM_DELAY").toDouble(&ok);
    if (!ok || delay < 0)
        delay = 6.0;
    kit::Timer::singleShot(tapAt, delegate, [path, delay, delegate] {
        KTHomeBaseController* list = ShownScreens::homeList();
        kit::CollectionViewCell* cell = list ? list->collectionView()->cellForItem(kit::IndexPath::forItem(0, 0)) : nullptr;
        if (!cell) {
            qWarning().noquote() << "screenshot: no room tile to tap";
            return;
        }
        kit::Touch::tap(cell);
        kit::Timer::singleShot(delay, delegate, [path] {
            kit::Window* w = kit::Window::lastWindow();
            if (w && !w->grab().save(path, "PNG"))
                qWarning().noquote() << "screenshot: could not write" << path;
        });
    });
}

} // namespace

void DemoScreenshots::schedule(AppDelegate* delegate)
{
    scheduleScreenshot(delegate);
    const bool dataShots = scheduleDataScreenshots(delegate);
    scheduleRoomScreenshot(delegate, dataShots ? kDataShotsLength : 0.0);
    DemoWallet::schedule(delegate, dataShots ? kDataShotsLength : 0.0);
    SchoolDemo::schedule(delegate);
    MenuDemo::schedule(delegate);
}
