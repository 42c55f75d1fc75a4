#include "account/wallet/KTDetailController.h"

#include "account/wallet/KTDetailCell.h"
#include "common/AppConfig.h"
#include "common/JXHTTPTool.h"
#include "common/KTAccountTool.h"
#include "platform/services/Analytics.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"

#include <QJsonArray>
#include <QJsonObject>

KTDetailController::KTDetailController(QObject* parent) : kit::ViewController(parent) {}

void KTDetailController::viewDidLoad()
{
    view()->setBackgroundColor(Qt::white);
    setTitle(QStringLiteral("交易记录"));
    tableView();
    loadData();
}

void KTDetailController::viewWillAppear(bool) { kit::Analytics::beginPageView(QStringLiteral("KTDetailController")); }
void KTDetailController::viewWillDisappear(bool) { kit::Analytics::endPageView(QStringLiteral("KTDetailController")); }

kit::TableView* KTDetailController::tableView()
{
    if (!tableView_) {
        const QSizeF screen = kit::Screen::mainSize();
        auto* t = new kit::TableView(QRectF(0, 0, screen.width(), screen.height() - 64), kit::TableView::Style::Plain);
        t->setShowsSeparators(false);
        t->setDataSource(this);
        t->setDelegate(this);
        t->registerCell(QStringLiteral("detialCell"), [](const QString& id) { return new KTDetailCell(id); });
        view()->addSubview(t);
        tableView_ = t;
        header_ = kit::RefreshHeader::install(t, this, [this] { refresh(); });
        footer_ = kit::LoadMoreFooter::install(t, this, [this] { loadMore(); });
    }
    return tableView_;
}

void KTDetailController::loadData() { request(0); }

void KTDetailController::refresh() { request(1); }

void KTDetailController::loadMore() { request(page_ + 1); }

void KTDetailController::request(int page)
{
    const auto account = KTAccountTool::account();
    QVariantMap params{{QStringLiteral("accesstoken"), account ? account->token : QString()}};
    if (page > 0)
        params.insert(QStringLiteral("page"), QString::number(page));
    auto done = [this, page] {
        if (page > 1) {
            if (footer_)
                footer_->endRefreshing();
        } else if (page == 1 && header_) {
            header_->endRefreshing();
        }
    };
    JXHTTPTool::GET(
        AppConfig::apiBaseUrl() + QLatin1String(kDetailPath), params, {},
        [this, page, done](const QJsonValue& reply) {
            done();
            if (JXHTTPTool::replyCode(reply) != 200)
                return;
            const auto records = KTDetailModel::schema().listFromJson(
                reply.toObject().value("result").toArray());
            // The counter moves only with a page that arrived, so no page is skipped.
            if (page > 1) {
                items_ += records;
                if (!records.isEmpty())
                    page_ = page;
            } else {
                items_ = records;
                page_ = 1;
            }
            tableView()->reloadData();
        },
        [done](const kit::HttpError&) { done(); }, this);
}

int KTDetailController::numberOfRows(kit::TableView*, int) { return int(items_.size()); }

kit::TableViewCell* KTDetailController::cellForRow(kit::TableView* tableView, const kit::IndexPath& indexPath)
{
    auto* cell = qobject_cast<KTDetailCell*>(tableView->dequeueReusableCell(QStringLiteral("detialCell")));
    if (cell)
        cell->setItem(items_.value(indexPath.row));
    return cell;
}
