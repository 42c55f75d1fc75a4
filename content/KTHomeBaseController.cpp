/*
 * Loads live rooms into a grid, either the hot list or one category given by a class type, sending
 * the stored access token when there is one. viewDidLoad builds the grid, a pull-to-refresh header
 * that reloads page 1 and a load-more footer that asks for the next page. Categories "1" to "4"
 * have their own page counters; the hot list has one page only. Replies with code 200 replace or
 * extend bases_, which is then bounded and evened out before the grid reloads. Header type 0 adds
 * a 170-high banner, and picking a real room hands it to a lazily made KTRoomOpener.
 */
#include "content/KTHomeBaseController.h"

#include "common/AppConfig.h"
#include "common/JXHTTPTool.h"
#include "common/KTAccountTool.h"
#include "content/KTHomeBaseView.h"
#include "content/KTRoomGrid.h"
#include "content/KTRoomOpener.h"
#include "platform/core/Json.h"
#include "platform/core/MainQueue.h"
#include "platform/services/Analytics.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Screen.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

namespace {
constexpr const char* kHotPath = "Api/Slideshow/recommentlist/";
constexpr const char* kClassPath = "Api/Livecategory/allwebcast/";
constexpr const char* kBasePage = "KTHomeBaseController";
constexpr double kHeaderHeight = 170;
}

// Hot list with the banner header (type 0), reporting under the base page name.
KTHomeBaseController::KTHomeBaseController(QObject* parent)
    : KTHomeBaseController(0, QString(), QString::fromLatin1(kBasePage), parent)
{
}

// Class type and header type wait in pending fields until viewDidLoad, when the grid and header
// exist to use them.
KTHomeBaseController::KTHomeBaseController(int headerType, QString classType, QString pageName, QObject* parent)
    : kit::ViewController(parent),
      pendingClassType_(std::move(classType)),
      pendingHeaderType_(headerType),
      pageName_(std::move(pageName))
{
}

KTHomeBaseController::~KTHomeBaseController() = default;

QString KTHomeBaseController::url(const QString& path) const { return AppConfig::apiBaseUrl() + path; }

// Returns an empty map or one holding "accesstoken"; the callers add their paging keys to it.
QVariantMap KTHomeBaseController::tokenParams() const
{
    QVariantMap params;
    // Without a stored account the requests go without a token.
    if (auto account = KTAccountTool::account(); account && !account->token.isNull())
        params.insert("accesstoken", account->token);
    return params;
}

void KTHomeBaseController::viewDidLoad()
{
    // Every category starts on page 1, the page the first request asks for.
    stockIndex_ = futureIndex_ = goodsIndex_ = lifeIndex_ = 1;
    headerType_ = pendingHeaderType_;
    view()->setBackgroundColor(Qt::white);
    view()->addSubview(collectionView());
    // A pull on the grid runs loadNewJokes, which reloads page 1 of the current source.
    header_ = kit::RefreshHeader::install(collectionView(), this, [this] { loadNewJokes(); });
    header_->setAutomaticallyChangesAlpha(true);
    // The first load runs through the header as soon as the list is on screen.
    header_->beginRefreshing();
    // Reaching the end of the grid runs loadMoreJokes.
    footer_ = kit::LoadMoreFooter::install(collectionView(), this, [this] { loadMoreJokes(); });
    // A category list asks for its own rooms only.
    if (pendingClassType_.isEmpty())
        loadHotData();
    else
        setClassType(pendingClassType_);
}

// Built once, as wide as the screen and 113 shorter than it; this controller is passed as both of
// KTRoomGrid's controller arguments.
kit::CollectionView* KTHomeBaseController::collectionView()
{
    if (!collectionView_) {
        const QSizeF screen = kit::Screen::mainSize();
        collectionView_ = KTRoomGrid::make(QRectF(0, 0, screen.width(), screen.height() - 113), this, this);
    }
    return collectionView_;
}

// The reload makes the grid ask again for the header's size and view.
void KTHomeBaseController::setHeaderType(int headerType)
{
    headerType_ = headerType;
    reloadGrid();
}

// Loads page 1 of the new type but leaves that type's page counter as it is; loadNewJokes is what
// resets it.
void KTHomeBaseController::setClassType(const QString& classType)
{
    classType_ = classType;
    loadClassDatawithType();
}

// Two page views are opened, the shared base name and the subclass's own; viewWillDisappear closes
// the same pair.
void KTHomeBaseController::viewWillAppear(bool animated)
{
    kit::ViewController::viewWillAppear(animated);
    kit::Analytics::beginPageView(kBasePage);
    kit::Analytics::beginPageView(pageName_);
}

void KTHomeBaseController::viewWillDisappear(bool animated)
{
    kit::ViewController::viewWillDisappear(animated);
    kit::Analytics::endPageView(kBasePage);
    kit::Analytics::endPageView(pageName_);
}

// The banner is made once at 1 × 1 and kept by the controller; viewForHeader gives it its real
// frame.
KTHomeBaseView* KTHomeBaseController::baner()
{
    if (!baner_)
        baner_.reset(new KTHomeBaseView(QRectF(0, 0, 1, 1)));
    return baner_;
}

// toInt gives 0 for an empty or non-numeric type, so the hot list and unknown types get no
// counter. Example: "2" returns &futureIndex_.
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

// replace is true for page 1 or the hot list and false for later pages, which are appended. The
// whole list is bounded and evened out again before the reload.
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

// The filler depends on the count passed in, not the total: 3 rooms become 4 entries and 2 rooms
// stay 2.
void KTHomeBaseController::setLists(const QList<KTPlayModel>& rooms)
{
    bases_.append(rooms);
    if (rooms.size() % 2 == 1)
        bases_.append(KTPlayModel{});
    reloadGrid();
}

// Both outcomes end the footer and the header, so neither spinner keeps turning. A reply other
// than 200 leaves the list as it was.
void KTHomeBaseController::loadHotData()
{
    JXHTTPTool::GET(
        url(kHotPath), tokenParams(), nullptr,
        [this](const QJsonValue& reply) {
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

// Page 1 of classType_; a 200 reply replaces the list.
void KTHomeBaseController::loadClassDatawithType()
{
    QVariantMap params = tokenParams();
    params.insert("pageIndex", "1");
    params.insert("type", classType_);
    JXHTTPTool::GET(
        url(kClassPath), params, nullptr,
        [this](const QJsonValue& reply) {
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

// Only the footer is ended, since a load-more never starts the header. A 200 reply is appended to
// the list.
void KTHomeBaseController::loadClassMoreDataIndex(int page)
{
    QVariantMap params = tokenParams();
    params.insert("pageIndex", QString::number(page));
    params.insert("type", classType_);
    JXHTTPTool::GET(
        url(kClassPath), params, nullptr,
        [this](const QJsonValue& reply) {
            if (JXHTTPTool::replyCode(reply) == 200)
                takeRooms(reply, false);
            endFooter();
        },
        [this](const kit::HttpError&) { endFooter(); }, this);
}

// Categories restart at page 1; anything without a counter reloads the hot list.
void KTHomeBaseController::loadNewJokes()
{
    if (int* counter = counterFor(classType_)) {
        *counter = 1;
        loadClassDatawithType();
    } else {
        loadHotData();
    }
}

// The counter moves before the request, so with counter 1 the request asks for page 2.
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

// Does nothing until the grid exists, so setHeaderType before viewDidLoad only stores the value.
void KTHomeBaseController::reloadGrid()
{
    if (collectionView_)
        collectionView_->reloadData();
}

// The null check covers calls made before viewDidLoad installed the header.
void KTHomeBaseController::endHeader()
{
    if (header_)
        header_->endRefreshing();
}

void KTHomeBaseController::endFooter()
{
    if (footer_)
        footer_->endRefreshing();
}

// The count includes the empty filler entries.
int KTHomeBaseController::numberOfItems(kit::CollectionView*, int) { return int(bases_.size()); }

kit::CollectionViewCell* KTHomeBaseController::cellForItem(kit::CollectionView* view, const kit::IndexPath& indexPath)
{
    return KTRoomGrid::cellForItem(view, indexPath, bases_);
}

// Any type other than 0 gives a zero-height header, which hides the banner.
QSizeF KTHomeBaseController::referenceSizeForHeader(kit::CollectionView*, int)
{
    const double width = view()->bounds().width();
    return headerType_ == 0 ? QSizeF(width, kHeaderHeight) : QSizeF(width, 0);
}

// A new container is made on each call, and the one banner moves into the newest container. The
// banner is 10 shorter than the container, which leaves a 10-high gap below it.
kit::View* KTHomeBaseController::viewForHeader(kit::CollectionView*, int)
{
    if (headerType_ != 0)
        return nullptr;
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

// Indexes out of range and filler entries are ignored, so only real rooms open.
void KTHomeBaseController::collectionViewDidSelectItemAtIndexPath(kit::CollectionView*, const kit::IndexPath& indexPath)
{
    const int item = indexPath.item();
    if (item < 0 || item >= bases_.size() || bases_.at(item).isFiller())
        return;
    loadPlayData(bases_.at(item));
}

void KTHomeBaseController::loadPlayData(const KTPlayModel& model)
{
    roomOpener()->open(model);
}

// Made once with this controller as its parent.
KTRoomOpener* KTHomeBaseController::roomOpener()
{
    if (!roomOpener_)
        roomOpener_ = new KTRoomOpener(this);
    return roomOpener_;
}
