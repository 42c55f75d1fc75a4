/*
 * Drives a room list. viewDidLoad resets the four page counters, builds the grid and sends either
 * the recommended-rooms request or the first page of the chosen category. Each reply goes through
 * takeRooms, which replaces or extends bases_ and passes the whole list through KTRoomGrid before
 * the grid reloads; the grid's data source reads bases_ directly. The refresh header resets the
 * category's counter and reloads page one, and the footer advances the counter and asks for that
 * page. counterFor picks the counter from the category code, so the hot list, which has no
 * counter, stays at one page.
 */
#include "content/home/KTHomeBaseController.h"

#include "common/net/AppConfig.h"
#include "content/shared/KTPageRetry.h"
#include "common/net/JXHTTPTool.h"
#include "content/home/KTHomeBaseView.h"
#include "content/home/KTRoomGrid.h"
#include "content/home/KTRoomOpener.h"
#include "platform/core/data/Json.h"
#include "platform/core/time/MainQueue.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/screens/NavigationBar.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/screens/TabBar.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

namespace {
constexpr const char* kHotPath = "Api/Slideshow/recommentlist/";
constexpr const char* kClassPath = "Api/Livecategory/allwebcast/";
constexpr const char* kBasePage = "KTHomeBaseController";
// The banner header is 170 high and the banner inside it is 10 less, which leaves a gap above the
// first tiles.
constexpr double kHeaderHeight = 170;
}

KTHomeBaseController::KTHomeBaseController(QObject* parent)
    : KTHomeBaseController(0, QString(), QString::fromLatin1(kBasePage), parent)
{
}

// The header type and category wait in pending fields until viewDidLoad, so a subclass can pass
// them before any view or request exists.
KTHomeBaseController::KTHomeBaseController(int headerType, QString classType, QString pageName, QObject* parent)
    : KTRefreshGridController(kBasePage, std::move(pageName), parent),
      pendingClassType_(std::move(classType)),
      pendingHeaderType_(headerType)
{
}

KTHomeBaseController::~KTHomeBaseController() = default;

QString KTHomeBaseController::url(const QString& path) const { return AppConfig::apiBaseUrl() + path; }

void KTHomeBaseController::viewDidLoad()
{
    // Every load of the view starts all four categories again from page one.
    stockIndex_ = futureIndex_ = goodsIndex_ = lifeIndex_ = 1;
    headerType_ = pendingHeaderType_;
    setUpGrid();
    // A category list asks for its own rooms only.
    if (pendingClassType_.isEmpty())
        loadHotData();
    else
        setClassType(pendingClassType_);
}

kit::CollectionView* KTHomeBaseController::collectionView()
{
    if (!collectionView_) {
        const QSizeF screen = kit::Screen::mainSize();
        // The grid fills the screen minus the navigation bar and the tab bar.
        collectionView_ = KTRoomGrid::make(QRectF(0, 0, screen.width(), screen.height() - kit::NavigationBar::kHeight - kit::TabBar::kHeight), this, this);
    }
    return collectionView_;
}

void KTHomeBaseController::setHeaderType(int headerType)
{
    headerType_ = headerType;
    reloadGrid();
}

void KTHomeBaseController::setClassType(const QString& classType)
{
    classType_ = classType;
    loadClassDatawithType();
}

KTHomeBaseView* KTHomeBaseController::baner()
{
    if (!baner_)
        baner_.reset(new KTHomeBaseView(QRectF(0, 0, 1, 1)));
    return baner_;
}

// Any code other than "1" to "4" has no counter, including the empty hot-list type, whose toInt is
// 0; callers then fall back to the one-page hot behaviour.
int* KTHomeBaseController::counterFor(const QString& classType)
{
    switch (classType.toInt()) {
    case 1: return &stockIndex_;
    case 2: return &futureIndex_;
    case 3: return &goodsIndex_;
    case 4: return &lifeIndex_;
    default: return nullptr;
    }
}

void KTHomeBaseController::takeRooms(const QJsonValue& reply, bool replace)
{
    const QList<KTPlayModel> rooms = KTRoomGrid::roomsFromReply(reply);
    if (replace)
        bases_ = rooms;
    else
        bases_.append(rooms);
    KTRoomGrid::bound(bases_);
    KTRoomGrid::evenOut(bases_);
    reloadGrid();
}

void KTHomeBaseController::setLists(const QList<KTPlayModel>& rooms)
{
    bases_.append(rooms);
    // Unlike takeRooms, only an odd batch is padded here: appending three rooms adds one empty
    // model, so the tiles stay in pairs if the list was even before.
    if (rooms.size() % 2 == 1)
        bases_.append(KTPlayModel{});
    reloadGrid();
}

void KTHomeBaseController::loadFirstPage(const char* path, const QVariantMap& params)
{
    JXHTTPTool::GET(
        url(path), params, nullptr,
        [this](const QJsonValue& reply) {
            // Any code other than 200 leaves the tiles as they were; both controls are stopped
            // either way, so neither spinner keeps running.
            if (JXHTTPTool::replyCode(reply) == 200)
                takeRooms(reply, true);
            endFooter();
            endHeader();
        },
        [this](const kit::HttpError&) {
            endFooter();
            endHeader();
        },
        this);
}

void KTHomeBaseController::loadHotData() { loadFirstPage(kHotPath, tokenParams()); }

void KTHomeBaseController::loadClassDatawithType()
{
    QVariantMap params = tokenParams();
    // This always asks for page one, whatever the counter holds; loadNewJokes resets the counter
    // to match.
    params.insert("pageIndex", "1");
    params.insert("type", classType_);
    loadFirstPage(kClassPath, params);
}

void KTHomeBaseController::loadClassMoreDataIndex(int page)
{
    QVariantMap params = tokenParams();
    params.insert("pageIndex", QString::number(page));
    params.insert("type", classType_);
    JXHTTPTool::GET(
        url(kClassPath), params, nullptr,
        [this, page](const QJsonValue& reply) {
            if (JXHTTPTool::replyCode(reply) == 200)
                takeRooms(reply, false);
            else
                pageFailed(page);
            endFooter();
        },
        [this, page](const kit::HttpError&) {
            pageFailed(page);
            endFooter();
        },
        this);
}

void KTHomeBaseController::pageFailed(int page)
{
    // The hot list has no counter, so a failed page there changes nothing.
    if (int* counter = counterFor(classType_))
        KTPageRetry::pageFailed(*counter, page);
}

void KTHomeBaseController::loadNewJokes()
{
    if (int* counter = counterFor(classType_)) {
        *counter = 1;
        loadClassDatawithType();
    } else {
        loadHotData();
    }
}

void KTHomeBaseController::loadMoreJokes()
{
    if (int* counter = counterFor(classType_)) {
        *counter += 1;
        loadClassMoreDataIndex(*counter);
    } else {
        // One page only: the footer stops after a moment and nothing changes.
        kit::MainQueue::after(2.0, this, [this] { endFooter(); });
    }
}

int KTHomeBaseController::numberOfItems(kit::CollectionView*, int) { return int(bases_.size()); }

kit::CollectionViewCell* KTHomeBaseController::cellForItem(kit::CollectionView* view, const kit::IndexPath& indexPath)
{
    return KTRoomGrid::cellForItem(view, indexPath, bases_);
}

QSizeF KTHomeBaseController::referenceSizeForHeader(kit::CollectionView*, int)
{
    const double width = view()->bounds().width();
    // Only header type 0 gets the 170-point banner header; any other value gives a zero-height
    // header.
    return headerType_ == 0 ? QSizeF(width, kHeaderHeight) : QSizeF(width, 0);
}

kit::View* KTHomeBaseController::viewForHeader(kit::CollectionView*, int)
{
    if (headerType_ != 0)
        return nullptr;
    // A new container is made on each call, but the single banner from baner() is placed into it,
    // so every header reuses the same banner and its one banner-list request.
    auto* reusableView = new kit::View;
    reusableView->setFrame(QRectF(0, 0, view()->bounds().width(), kHeaderHeight));
    KTHomeBaseView* header = baner();
    header->setFrame(QRectF(0, 0, reusableView->bounds().width(), kHeaderHeight - 10));
    reusableView->addSubview(header);
    return reusableView;
}

void KTHomeBaseController::didSelectItem(kit::CollectionView* view, const kit::IndexPath& indexPath)
{
    collectionViewDidSelectItemAtIndexPath(view, indexPath);
}

void KTHomeBaseController::collectionViewDidSelectItemAtIndexPath(kit::CollectionView*, const kit::IndexPath& indexPath)
{
    const int item = indexPath.item();
    // Out-of-range items and the empty filler tiles that keep the count even open nothing.
    if (item < 0 || item >= bases_.size() || bases_.at(item).isFiller())
        return;
    loadPlayData(bases_.at(item));
}

void KTHomeBaseController::loadPlayData(const KTPlayModel& model)
{
    // The opener is made on the first tap and kept, with this list as its parent.
    roomOpener()->open(model);
}

KTRoomOpener* KTHomeBaseController::roomOpener()
{
    if (!roomOpener_)
        roomOpener_ = new KTRoomOpener(this);
    return roomOpener_;
}
