#include "demo/DemoScreenshots.h"

#include "app/AppDelegate.h"
#include "app/ShownScreens.h"
#include "common/account/KTAccountTool.h"
#include "content/data/KTHangqingViewController.h"
#include "content/data/KTShujuViewController.h"
#include "common/banners/ImageScrollView.h"
#include "content/data/KTPostRowCell.h"
#include "content/data/jinshiTableViewController.h"
#include "content/home/KTHomeBaseController.h"
#include "content/home/KTHomeController.h"
#include "demo/DemoWallet.h"
#include "demo/MenuDemo.h"
#include "demo/SchoolDemo.h"
#include "live/room/KTPlayController.h"
#include "platform/media/player/LivePlayer.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/screens/SideMenuController.h"
#include "platform/ui/screens/TabBarController.h"
#include "platform/ui/view/Touch.h"
#include "platform/ui/web/WebView.h"
#include "platform/ui/view/Window.h"

#include <QDebug>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

void saveWindow(const QString& path)
{
    kit::Window* w = kit::Window::lastWindow();
    if (!w) {
        qWarning().noquote() << "screenshot: no window to take";
        return;
    }
    if (!w->grab().save(path, "PNG"))
        qWarning().noquote() << "screenshot: could not write" << path;
}

// The first room tile of the home list shown now.
kit::CollectionViewCell* firstRoomTile()
{
    KTHomeBaseController* list = ShownScreens::homeList();
    return list ? list->collectionView()->cellForItem(kit::IndexPath::forItem(0, 0)) : nullptr;
}

KTHangqingViewController* dataTab()
{
    kit::TabBarController* tabs = ShownScreens::tabs();
    if (!tabs || tabs->viewControllers().size() < 4)
        return nullptr;
    kit::NavigationController* nav = tabs->viewControllers().at(3)->asNavigationController();
    return nav && !nav->viewControllers().isEmpty()
               ? qobject_cast<KTHangqingViewController*>(nav->viewControllers().first())
               : nullptr;
}

KTPlayController* shownRoom()
{
    kit::Window* w = kit::Window::lastWindow();
    kit::ViewController* root = w ? w->rootViewController() : nullptr;
    return root ? qobject_cast<KTPlayController*>(root->presentedViewController()) : nullptr;
}

// The first walk, each part switched on by its variable:
// VELTORA_SCREENSHOT (a path): the first screen once the home list shows its
//   first room, and not before VELTORA_SCREENSHOT_DELAY seconds (default 3),
//   so that the tiles' pictures have come in;
// VELTORA_SCREENSHOT_DATA (a path prefix): then the data tab as a user opens
//   it, <prefix>market.png once its market-data page has loaded, "资讯"
//   chosen and <prefix>feed.png once the feed shows its posts, and back to
//   the home tab;
// VELTORA_SCREENSHOT_ROOM (a path): then the first room of the home list
//   tapped as a user would, and its picture once the room plays;
// VELTORA_DEMO_WALLET (a folder): the sample user signed in at the start,
//   and the wallet walk in that room (DemoWallet).
// Each step waits for the one before; at the end the walk says
// "demo: first walk done".
void scheduleFirstWalk(AppDelegate* delegate)
{
    const QString shot = qEnvironmentVariable("VELTORA_SCREENSHOT");
    const QString data = qEnvironmentVariable("VELTORA_SCREENSHOT_DATA");
    const QString room = qEnvironmentVariable("VELTORA_SCREENSHOT_ROOM");
    const QString wallet = qEnvironmentVariable("VELTORA_DEMO_WALLET");
    if (shot.isEmpty() && data.isEmpty() && room.isEmpty() && wallet.isEmpty())
        return;
    bool ok = false;
    double delay = qEnvironmentVariable("VELTORA_SCREENSHOT_DELAY").toDouble(&ok);
    if (!ok || delay < 0)
        delay = 3.0;
    auto started = std::make_shared<QElapsedTimer>();
    started->start();

    QList<DemoSteps::Step> steps;
    steps.append({QStringLiteral("the home list's first room"),
                  [started, delay] { return started->elapsed() >= qint64(delay * 1000) && firstRoomTile(); },
                  [shot, wallet] {
                      if (!shot.isEmpty())
                          saveWindow(shot);
                      if (!wallet.isEmpty())
                          DemoWallet::signInSampleUser();
                  }});
    if (!data.isEmpty()) {
        steps.append({QStringLiteral("the tab bar"), [] { return dataTab() != nullptr; },
                      [] { ShownScreens::tabs()->setSelectedIndex(3); }});
        // Loaded, and drawn: a second after the engine says so.
        auto loadedAt = std::make_shared<QElapsedTimer>();
        steps.append({QStringLiteral("the data tab's market-data page"),
                      [loadedAt] {
                          KTHangqingViewController* tab = dataTab();
                          kit::WebView* web = tab && tab->shuju() ? tab->shuju()->webView() : nullptr;
                          const bool loaded = tab && tab->segment() && web && !web->url().isEmpty() && !web->isLoading()
                                              && web->estimatedProgress() >= 1.0 && !web->title().isEmpty();
                          if (!loaded) {
                              loadedAt->invalidate();
                              return false;
                          }
                          if (!loadedAt->isValid())
                              loadedAt->start();
                          return loadedAt->elapsed() >= 1000;
                      },
                      [data] {
                          saveWindow(data + "market.png");
                          kit::SegmentedControl* segment = dataTab()->segment();
                          kit::Touch::tap(segment, segment->segmentRect(1).center());
                      }});
        steps.append({QStringLiteral("the data tab's news feed"),
                      [] {
                          KTHangqingViewController* tab = dataTab();
                          jinshiTableViewController* feed = tab ? tab->jinshi() : nullptr;
                          if (!feed || !feed->isViewLoaded() || feed->view()->isViewHidden() || feed->jokes().isEmpty())
                              return false;
                          // The first post with its picture, and the banner's first picture.
                          auto* cell = qobject_cast<KTPostRowCell*>(
                              feed->tableView()->cellForRow(kit::IndexPath::forRow(0, 0)));
                          const QList<kit::ImageView*> banner =
                              feed->banner() ? feed->banner()->slotViews() : QList<kit::ImageView*>{};
                          return cell && !cell->pictureView()->image().isNull()
                                 && std::any_of(banner.begin(), banner.end(),
                                                [](kit::ImageView* v) { return !v->image().isNull(); });
                      },
                      [data] {
                          saveWindow(data + "feed.png");
                          ShownScreens::tabs()->setSelectedIndex(0);
                      }});
    }
    if (!room.isEmpty()) {
        steps.append({QStringLiteral("the home list, and the sample user signed in"),
                      [wallet] {
                          kit::TabBarController* tabs = ShownScreens::tabs();
                          const auto account = KTAccountTool::account();
                          return tabs && tabs->selectedIndex() == 0 && firstRoomTile()
                                 && (wallet.isEmpty() || (account && account->type == QStringLiteral("2")));
                      },
                      [] { kit::Touch::tap(firstRoomTile()); }});
        steps.append({QStringLiteral("the room playing"),
                      [] {
                          KTPlayController* r = shownRoom();
                          return r && r->isAppeared() && r->player() && r->player()->isPlaying()
                                 && !r->isCoverShown();
                      },
                      [room] { saveWindow(room); }});
        if (!wallet.isEmpty())
            steps.append(DemoWallet::steps(wallet));
    }
    DemoSteps::run(delegate, steps, [] {
        std::printf("demo: first walk done\n");
        std::fflush(stdout);
    });
}

} // namespace

void DemoScreenshots::schedule(AppDelegate* delegate)
{
    scheduleFirstWalk(delegate);
    SchoolDemo::schedule(delegate);
    MenuDemo::schedule(delegate);
}
