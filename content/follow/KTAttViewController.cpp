/*
 * Runs the followed-rooms tab: the room grid is built lazily, this controller is its data source
 * and delegate, and bases_ holds the rooms it shows. The refresh header drives every load through
 * loadData, whose reply replaces bases_, reloads the grid and stops both refresh controls; the
 * load-more footer only stops them after a delay. qingkong clears the follows on the server and
 * empties the grid, and a tap hands the tile's room to a KTRoomOpener made once.
 */
#include "content/follow/KTAttViewController.h"

#include "common/net/AppConfig.h"
#include "common/helpers/HUDHelper.h"
#include "common/widgets/JXBarButtonItem.h"
#include "common/net/JXHTTPTool.h"
#include "common/account/KTAccountTool.h"
#include "content/home/KTRoomGrid.h"
#include "platform/core/time/MainQueue.h"
#include "platform/core/data/NotificationCenter.h"
#include "platform/services/Analytics.h"
#include "platform/ui/view/BarButtonItem.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/view/NavigationItem.h"
#include "platform/ui/graphics/Screen.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {
// Paths under the API base url; both requests carry the user's access token when there is one.
constexpr const char* kFollowedPath = "Api/Focus/usermarket";
constexpr const char* kClearPath = "Api/Focus/usermarket_flush";
// Seconds the load-more footer spins before it is stopped.
constexpr double kLoadMoreStop = 1.5;
}

KTAttViewController::KTAttViewController(QObject* parent) : kit::ViewController(parent) {}

void KTAttViewController::viewDidLoad()
{
    view()->setBackgroundColor(Qt::white);
    view()->addSubview(collectionView());

    navigationItem()->setRightBarButtonItem(
        new kit::BarButtonItem("清空", kit::BarButtonItem::Style::Done, [this] { qingkong(); }, this));
    navigationItem()->setLeftBarButtonItem(
        JXBarButtonItem::itemWithImageName("home_me", "home_me", this, [this] { personal(); }));

    // Kept in header_ before beginRefreshing, so that call starts the first loadNewJokes.
    header_ = kit::RefreshHeader::install(collectionView(), this, [this] { loadNewJokes(); });
    header_->setAutomaticallyChangesAlpha(true);
    // The first load runs through the header as soon as the list is on screen.
    header_->beginRefreshing();
    footer_ = kit::LoadMoreFooter::install(collectionView(), this, [this] { loadMoreJokes(); });

    const QSizeF screen = kit::Screen::mainSize();
    auto* bg = new kit::ImageView(kit::Image::named("atten"));
    bg->setFrame(QRectF(40, 20, screen.width() - 80, 300));
    // Hidden until a reply shows that the followed list is empty.
    bg->setHidden(true);
    view()->addSubview(bg);
    attentionBg_ = bg;
}

kit::CollectionView* KTAttViewController::collectionView()
{
    if (!collectionView_) {
        const QSizeF screen = kit::Screen::mainSize();
        // The grid fills the screen's width and its height less 153 points.
        collectionView_ = KTRoomGrid::make(QRectF(0, 0, screen.width(), screen.height() - 153), this, this);
    }
    return collectionView_;
}

QVariantMap KTAttViewController::tokenParams() const
{
    QVariantMap params;
    // With no account, or a null token, the request goes out without accesstoken.
    if (auto account = KTAccountTool::account(); account && !account->token.isNull())
        params.insert("accesstoken", account->token);
    return params;
}

void KTAttViewController::loadData()
{
    JXHTTPTool::GET(
        AppConfig::apiBaseUrl() + kFollowedPath, tokenParams(), nullptr,
        [this](const QJsonValue& reply) {
            // A reply with any code other than 200 keeps the rooms already shown.
            if (JXHTTPTool::replyCode(reply) == 200) {
                bases_ = KTRoomGrid::roomsFromReply(reply);
                KTRoomGrid::evenOut(bases_);
                reloadGrid();
                showAttentionBg(bases_.isEmpty());
            }
            // Called on every outcome, so the header and the footer never keep spinning.
            endRefreshing();
        },
        [this](const kit::HttpError&) { endRefreshing(); }, this);
}

void KTAttViewController::qingkong()
{
    JXHTTPTool::GET(
        AppConfig::apiBaseUrl() + kClearPath, tokenParams(), nullptr,
        [this](const QJsonValue& reply) {
            if (JXHTTPTool::replyCode(reply) == 200) {
                bases_.clear();
                reloadGrid();
                HUDHelper::showSuccess("清除成功");
                // After a clear the list is empty, so the empty-state picture shows.
                showAttentionBg(true);
            } else {
                HUDHelper::showError("清除失败");
                showAttentionBg(false);
            }
        },
        [](const kit::HttpError&) { HUDHelper::showError("清除失败"); }, this);
}

void KTAttViewController::loadNewJokes() { loadData(); }

void KTAttViewController::loadMoreJokes()
{
    // One page only: the controls stop after a moment and nothing is asked.
    kit::MainQueue::after(kLoadMoreStop, this, [this] { endRefreshing(); });
}

void KTAttViewController::personal()
{
    kit::NotificationCenter::defaultCenter().post("SLIDERNOTI");
}

void KTAttViewController::reloadGrid()
{
    if (collectionView_)
        collectionView_->reloadData();
}

void KTAttViewController::endRefreshing()
{
    // Both controls are stopped because either may have started the wait.
    if (footer_)
        footer_->endRefreshing();
    if (header_)
        header_->endRefreshing();
}

void KTAttViewController::showAttentionBg(bool shown)
{
    if (attentionBg_)
        attentionBg_->setHidden(!shown);
}

int KTAttViewController::numberOfItems(kit::CollectionView*, int) { return int(bases_.size()); }

kit::CollectionViewCell* KTAttViewController::cellForItem(kit::CollectionView* view, const kit::IndexPath& indexPath)
{
    return KTRoomGrid::cellForItem(view, indexPath, bases_);
}

QSizeF KTAttViewController::referenceSizeForHeader(kit::CollectionView*, int) { return QSizeF(0, 0); }

void KTAttViewController::didSelectItem(kit::CollectionView* view, const kit::IndexPath& indexPath)
{
    collectionViewDidSelectItemAtIndexPath(view, indexPath);
}

void KTAttViewController::collectionViewDidSelectItemAtIndexPath(kit::CollectionView*, const kit::IndexPath& indexPath)
{
    const int item = indexPath.item();
    // Items out of range and the fillers added by evenOut open nothing.
    if (item < 0 || item >= bases_.size() || bases_.at(item).isFiller())
        return;
    loadPlayData(bases_.at(item));
}

void KTAttViewController::loadPlayData(const KTPlayModel& model)
{
    // Made on the first tap and reused for later ones.
    if (!roomOpener_)
        roomOpener_ = new KTRoomOpener(this);
    roomOpener_->open(model);
}

void KTAttViewController::viewWillAppear(bool animated)
{
    kit::ViewController::viewWillAppear(animated);
    // Paired with endPageView under the same name in viewWillDisappear.
    kit::Analytics::beginPageView("KTAttViewController");
}

void KTAttViewController::viewWillDisappear(bool animated)
{
    kit::ViewController::viewWillDisappear(animated);
    kit::Analytics::endPageView("KTAttViewController");
}
