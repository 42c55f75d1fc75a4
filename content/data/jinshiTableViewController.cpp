/*
 * Runs the news feed. A hot-post request builds a one-time header, which shows a banner when
 * exactly four posts come back. Page 1 replaces the list, decoded as huangjinModel, and later
 * pages are appended as jinshi. Both kinds are stored as jinshi pointers in jokes_.
 * refreshGeneration_ drops replies that a newer refresh has overtaken. Tapping a row or a banner
 * image presents the post's detail page.
 */
#include "content/data/jinshiTableViewController.h"

#include "common/net/AppConfig.h"
#include "content/shared/KTPageRetry.h"
#include "common/helpers/HUDHelper.h"
#include "common/banners/ImageScrollView.h"
#include "common/net/JXHTTPTool.h"
#include "common/account/KTAccountTool.h"
#include "content/data/huangjinModel.h"
#include "content/data/jinshiTableViewCell.h"
#include "content/data/xiangqingViewController.h"
#include "platform/core/time/Guard.h"
#include "platform/core/system/Owned.h"
#include "platform/net/HttpClient.h"
#include "platform/services/Analytics.h"
#include "platform/ui/graphics/Color.h"
#include "platform/ui/lists/LoadMoreFooter.h"
#include "platform/ui/lists/RefreshHeader.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/lists/TableView.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// A reply the feed may read: no "code", or code 200.
bool accepted(const QJsonValue& reply)
{
    // Example: a plain array passes, {"code":200} passes, and {"code":500} does not.
    return !reply.isObject() || !reply.toObject().contains(QLatin1String("code")) || JXHTTPTool::replyCode(reply) == 200;
}

// A missing or non-array "result" gives an empty array, and so an empty list.
QJsonArray resultList(const QJsonValue& reply) { return reply.toObject().value(QLatin1String("result")).toArray(); }
} // namespace

jinshiTableViewController::jinshiTableViewController(QObject* parent) : KTTableScreen(parent) {}

QString jinshiTableViewController::postUrl(const QString& id)
{
    // Example: id "42" gives "<base>index.php/Home/Index/postdetail/aautoid/42".
    return QStringLiteral("%1index.php/Home/Index/postdetail/aautoid/%2").arg(AppConfig::apiBaseUrl(), id);
}

void jinshiTableViewController::setUpTable(kit::TableView* table)
{
    table->setBackgroundColor(kit::Color::whiteColor());
    // cellForRow casts each dequeued cell to jinshiTableViewCell, which relies on this factory.
    table->registerCell(QLatin1String(jinshiTableViewCell::kIdentifier),
                        [](const QString& id) { return new jinshiTableViewCell(id); });
}

void jinshiTableViewController::viewDidLoad()
{
    tableView()->setContentInset(QMarginsF(0, 0, 0, 155));
    tableView()->setShowsSeparators(false);
    setupHeadView();
    setupRefresh();
    // If two page-1 requests overlap, the generation counter lets only the latest reply apply.
    loadNewJokes();
}

void jinshiTableViewController::viewWillAppear(bool animated)
{
    kit::ViewController::viewWillAppear(animated);
    kit::Analytics::beginPageView("jinshiTableViewController");
}

void jinshiTableViewController::viewWillDisappear(bool animated)
{
    kit::ViewController::viewWillDisappear(animated);
    kit::Analytics::endPageView("jinshiTableViewController");
}

void jinshiTableViewController::setupHeadView()
{
    JXHTTPTool::GET(
        AppConfig::apiBaseUrl() + "Api/Posts/getHotPost/" + JXHTTPTool::tokenPath(KTAccountTool::token()), {}, nullptr,
        [this](const QJsonValue& reply) {
            // A rejected reply builds no header, and nothing here asks again.
            if (!accepted(reply)) {
                HUDHelper::showError(QStringLiteral("加载失败"));
                return;
            }
            headReply(reply);
        },
        [](const kit::HttpError&) { HUDHelper::showError(QStringLiteral("加载失败")); }, this);
}

void jinshiTableViewController::headReply(const QJsonValue& reply)
{
    // The header is built once, from the first reply.
    if (headerBuilt_)
        return;
    headerBuilt_ = true;
    const QJsonArray result = resultList(reply);
    lunboparame_ = kit::Mapper::listFromJson<lunbo>(result);

    const double w = kit::Screen::mainSize().width();
    auto* head = new kit::View(QRectF(0, 0, w, kHeaderHeight));
    mainBgView_ = head;
    // Without four posts the banner is not shown and goes.
    kit::Owned<ImageScrollView> banner(new ImageScrollView(QRectF(0, 0, w, kBannerHeight)));
    // The pictures come from the raw result's "smeta" values, in reply order.
    if (lunboparame_.size() == 4) {
        QStringList pics;
        for (int i = 0; i < 4; ++i)
            pics.append(kit::Json::text(result.at(i).toObject().value(QLatin1String("smeta"))));
        banner->setPics(pics);
        head->addSubview(banner);
        banner_ = banner;
    }
    banner->reloadView();
    banner->returnIndex(kit::guard(this, [this, result](int index) {
        // Only indices 0 to 3 that exist in the reply open a post.
        if (index < 0 || index > 3 || index >= result.size())
            return;
        openPost(kit::Json::text(result.at(index).toObject().value(QLatin1String("id"))));
    }));

    // A 5-tall grey separator sits directly below the banner.
    auto* line = new kit::View(QRectF(0, kBannerHeight, w, 5));
    line->setBackgroundColor(kit::Color::rgb(223, 223, 223));
    head->addSubview(line);
    tableView()->setTableHeaderView(head);
}

void jinshiTableViewController::setupRefresh()
{
    header_ = kit::RefreshHeader::install(tableView(), this, [this] { loadNewJokes(); });
    header_->setAutomaticallyChangesAlpha(true);
    header_->beginRefreshing();
    footer_ = kit::LoadMoreFooter::install(tableView(), this, [this] { loadMoreJokes(); });
}

void jinshiTableViewController::loadNewJokes() { loadData(); }

void jinshiTableViewController::requestPage(int page, std::function<void(bool, const QJsonValue&)> done)
{
    const QString url = AppConfig::apiBaseUrl() + "Api/Posts/getPostsPage/"
                        + JXHTTPTool::tokenPath(KTAccountTool::token()) + "/pageIndex/" + QString::number(page);
    kit::HttpClient().GET(
        url, {}, nullptr,
        [done](const QJsonValue& reply) {
            if (accepted(reply))
                done(true, reply);
            else
                done(false, reply);
        },
        [done](const kit::HttpError&) { done(false, QJsonValue()); }, this);
}

void jinshiTableViewController::loadData()
{
    // A refresh stops any load-more in progress and restarts paging at page 1.
    if (footer_)
        footer_->endRefreshing();
    currentIndex_ = 1;
    // Example: a refresh takes generation 3, and a second refresh takes 4, so the reply tagged 3
    // is dropped. A load-more captures the current generation without raising it, so a refresh
    // made after it makes its reply stale.
    const quint64 generation = ++refreshGeneration_;
    requestPage(currentIndex_, [this, generation](bool ok, const QJsonValue& reply) {
        if (generation != refreshGeneration_)
            return; // a newer refresh has been asked for
        if (header_)
            header_->endRefreshing();
        if (!ok) {
            HUDHelper::showError(QStringLiteral("加载失败"));
            return;
        }
        // Page 1 replaces jokes_ entirely. Its extra fields are decoded but not shown by the row.
        PostList posts;
        for (const huangjinModel& m : kit::Mapper::listFromJson<huangjinModel>(resultList(reply)))
            posts.append(std::make_shared<huangjinModel>(m));
        jokes_ = posts;
        tableView()->reloadData();
    });
}

void jinshiTableViewController::loadMoreJokes()
{
    if (header_)
        header_->endRefreshing();
    // The page index advances before the request. Example: after page 1, the next load-more asks
    // for page 2.
    const int page = ++currentIndex_;
    const quint64 generation = refreshGeneration_;
    requestPage(page, [this, generation, page](bool ok, const QJsonValue& reply) {
        if (generation != refreshGeneration_)
            return; // the list has been refreshed since: this page no longer follows it
        if (footer_)
            footer_->endRefreshing();
        if (!ok) {
            KTPageRetry::pageFailed(currentIndex_, page);
            HUDHelper::showError(QStringLiteral("加载失败"));
            return;
        }
        // An empty result appends nothing, but the table still reloads.
        for (const jinshi& m : kit::Mapper::listFromJson<jinshi>(resultList(reply)))
            jokes_.append(std::make_shared<jinshi>(m));
        tableView()->reloadData();
    });
}

void jinshiTableViewController::openPost(const QString& id)
{
    auto page = std::make_unique<xiangqingViewController>();
    page->setUrl(postUrl(id));
    // The detail page is handed to present, taking ownership of it.
    present(std::move(page), true);
}

int jinshiTableViewController::numberOfRows(kit::TableView*, int) { return int(jokes_.size()); }

kit::TableViewCell* jinshiTableViewController::cellForRow(kit::TableView* table, const kit::IndexPath& indexPath)
{
    auto* cell = static_cast<jinshiTableViewCell*>(
        table->dequeueReusableCell(QLatin1String(jinshiTableViewCell::kIdentifier)));
    // For a row outside the list, the reused cell keeps whatever post it showed before.
    if (indexPath.row >= 0 && indexPath.row < jokes_.size())
        cell->setJinshi(jokes_.at(indexPath.row));
    return cell;
}

double jinshiTableViewController::heightForRow(kit::TableView*, const kit::IndexPath&)
{
    // Every row has the same fixed height.
    return jinshiTableViewCell::kHeight;
}

void jinshiTableViewController::didSelectRow(kit::TableView* table, const kit::IndexPath& indexPath)
{
    table->deselectRow(indexPath);
    // The post's ID builds the detail URL; rows outside the list are ignored.
    if (indexPath.row >= 0 && indexPath.row < jokes_.size())
        openPost(jokes_.at(indexPath.row)->ID);
}
