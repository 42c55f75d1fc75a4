#include "demo/DemoScreenshots.h"

#include "app/AppDelegate.h"
#include "app/ShownScreens.h"
#include "common/account/KTAccountTool.h"
#include "content/data/KTHangqingViewController.h"
#include "content/data/KTShujuViewController.h"
#include "common/banners/ImageScrollView.h"
#include "common/banners/JXBaner.h"
#include "common/banners/JXBanerCell.h"
#include "content/data/KTPostRowCell.h"
#include "content/data/jinshiTableViewController.h"
#include "content/home/KTHomeBaseCell.h"
#include "content/home/KTHomeBaseController.h"
#include "content/home/KTHomeController.h"
#include "demo/DemoSteps.h"
#include "demo/DemoWallet.h"
#include "demo/MenuDemo.h"
#include "demo/SchoolDemo.h"
#include "live/room/KTPlayController.h"
#include "platform/media/engine/MediaEngine.h"
#include "platform/media/player/LivePlayer.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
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
#include <QPointer>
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

// The home list's first rooms on screen, each tile with its room's picture,
// and (on the hot list) the banner with its picture.
bool homeListFilledIn()
{
    KTHomeBaseController* list = ShownScreens::homeList();
    if (!list || !firstRoomTile())
        return false;
    const bool tiles = DemoSteps::everyShowsPicture<KTHomeBaseCell>(
        list->collectionView()->visibleCells(),
        [](KTHomeBaseCell* tile) { return tile->model().isFiller() ? nullptr : tile->iconImageView(); });
    if (!tiles || list->headerType() != 0)
        return tiles;
    auto* banner = list->view()->findChild<JXBaner*>();
    const QList<kit::CollectionViewCell*> slides =
        banner && banner->mainView() ? banner->mainView()->visibleCells() : QList<kit::CollectionViewCell*>{};
    return !slides.isEmpty()
           && DemoSteps::everyShowsPicture<JXBanerCell>(slides, [](JXBanerCell* slide) { return slide->imageView(); });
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

// What the room on screen has come to, for the log when it shows no picture.
QString roomReached()
{
    KTPlayController* r = shownRoom();
    if (!r)
        return QStringLiteral("no room on screen");
    kit::LivePlayer* p = r->player();
    kit::ActivityIndicatorView* spinner = r->activityIndicatorView();
    return QStringLiteral("room appeared %1, built %2, room socket open %3, media engine ready %4, player %5, "
                          "status %6, error %7, pictures %8, cover shown %9, spinner turning %10, retry pending %11")
        .arg(r->isAppeared())
        .arg(r->isRoomBuilt())
        .arg(r->wedSocketStatus())
        .arg(kit::MediaEngine::ready())
        .arg(p != nullptr)
        .arg(QLatin1String(p ? kit::toString(p->status()) : "-"))
        .arg(QLatin1String(p ? kit::toString(p->lastError().code) : "-"))
        .arg(p ? p->framesShown() : 0)
        .arg(r->isCoverShown())
        .arg(spinner && spinner->isAnimating())
        .arg(r->isPlayerRetryPending());
}

// The first walk, each part switched on by its variable:
// VELTORA_SCREENSHOT (a path): the first screen once the home list shows its
//   first rooms and banner with their pictures, and not before
//   VELTORA_SCREENSHOT_DELAY seconds (default 3);
// VELTORA_SCREENSHOT_DATA (a path prefix): then the data tab as a user opens
//   it, <prefix>market.png once its market-data page has loaded, "资讯"
//   chosen and <prefix>feed.png once the feed shows its posts with their
//   pictures, and back to the home tab;
// VELTORA_SCREENSHOT_ROOM (a path): then the first room of the home list
//   tapped as a user would, and its picture once the room shows its first
//   picture, with the seconds from the tap to it ("demo: room playing, ...");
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
    steps.append({QStringLiteral("the home list's first rooms with their pictures"),
                  [started, delay] { return started->elapsed() >= qint64(delay * 1000) && homeListFilledIn(); },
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
                          // The posts on screen with their pictures, and the banner's first picture.
                          const QList<kit::ImageView*> banner =
                              feed->banner() ? feed->banner()->slotViews() : QList<kit::ImageView*>{};
                          return feed->tableView()->cellForRow(kit::IndexPath::forRow(0, 0))
                                 && DemoSteps::everyShowsPicture<KTPostRowCell>(
                                     feed->tableView()->visibleCells(),
                                     [](KTPostRowCell* post) { return post->pictureView(); })
                                 && std::any_of(banner.begin(), banner.end(),
                                                [](kit::ImageView* v) { return !v->image().isNull(); });
                      },
                      [data] {
                          saveWindow(data + "feed.png");
                          ShownScreens::tabs()->setSelectedIndex(0);
                      }});
    }
    if (!room.isEmpty()) {
        auto tapped = std::make_shared<QElapsedTimer>();
        auto firstPicture = std::make_shared<double>(-1);
        auto watched = std::make_shared<QPointer<kit::LivePlayer>>();
        steps.append({QStringLiteral("the home list, and the sample user signed in"),
                      [wallet] {
                          kit::TabBarController* tabs = ShownScreens::tabs();
                          const auto account = KTAccountTool::account();
                          return tabs && tabs->selectedIndex() == 0 && firstRoomTile()
                                 && (wallet.isEmpty() || (account && account->type == QStringLiteral("2")));
                      },
                      [tapped] {
                          kit::Touch::tap(firstRoomTile());
                          tapped->start();
                      }});
        // Playing, and showing it: the player's first picture in, the cover
        // gone and the spinner stopped. A play is under way (isPlaying) long
        // before its first picture, while the stream connects and fills.
        steps.append({QStringLiteral("the room's first picture"),
                      [tapped, firstPicture, watched] {
                          KTPlayController* r = shownRoom();
                          kit::LivePlayer* p = r ? r->player() : nullptr;
                          if (p && *watched != p) {
                              *watched = p;
                              auto note = [tapped, firstPicture] {
                                  if (*firstPicture < 0)
                                      *firstPicture = tapped->nsecsElapsed() / 1e9;
                              };
                              if (p->framesShown() > 0)
                                  note();
                              else
                                  QObject::connect(p, &kit::LivePlayer::frameShown, p, note, Qt::SingleShotConnection);
                          }
                          kit::ActivityIndicatorView* spinner = r ? r->activityIndicatorView() : nullptr;
                          return p && r->isAppeared() && p->status() == kit::LivePlayerStatus::Playing
                                 && p->framesShown() > 0 && *firstPicture >= 0 && !r->isCoverShown()
                                 && !(spinner && spinner->isAnimating());
                      },
                      [room, firstPicture] {
                          std::printf("demo: room playing, its first picture %.2f s after the tap\n", *firstPicture);
                          std::fflush(stdout);
                          saveWindow(room);
                      },
                      [tapped] {
                          return QStringLiteral("%1 s after the tap, %2").arg(tapped->elapsed() / 1000).arg(roomReached());
                      }});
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
