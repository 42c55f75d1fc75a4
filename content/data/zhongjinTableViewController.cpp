/*
 * Loads the quote list once, when the view loads, and shows each quote in a zhongjinTableViewCell
 * row while a loading HUD covers the request.
 */
#include "content/data/zhongjinTableViewController.h"

#include "common/net/AppConfig.h"
#include "common/helpers/HUDHelper.h"
#include "content/data/zhongjinTableViewCell.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/graphics/Color.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/lists/TableView.h"

#include <QJsonArray>

zhongjinTableViewController::zhongjinTableViewController(QObject* parent) : KTTableScreen(parent) {}

QString zhongjinTableViewController::quoteUrl()
{
    return AppConfig::quoteBaseUrl()
           + "wsDB_API2/stock.php?market=SF&query=Symbol,Name,NewPrice,LastClose,Volume&r_type=2";
}

void zhongjinTableViewController::viewDidLoad()
{
    tableView()->setBackgroundColor(kit::Color::whiteColor());
    tableView()->setShowsSeparators(false);
    tableView()->setAllowsSelection(false);
    // cellForRow casts dequeued cells to zhongjinTableViewCell, so the "cell" identifier must stay
    // registered to this factory.
    tableView()->registerCell("cell", [](const QString& id) { return new zhongjinTableViewCell(id); });
    loadData();
}

void zhongjinTableViewController::loadData()
{
    hud_ = HUDHelper::showMessage(QStringLiteral("正在加载"));
    kit::HttpClient().GET(
        quoteUrl(), {}, nullptr,
        [this](const QJsonValue& reply) {
            // A reply replaces the whole list; a reply that is not an array leaves the list empty.
            jokes_.clear();
            for (const QJsonValue& v : reply.toArray())
                jokes_.append(zhongjinModel::fromJson(v));
            tableView()->reloadData();
            // The HUD may already be gone, so the pointer is checked first.
            if (hud_)
                hud_->hide(true);
        },
        [this](const kit::HttpError&) {
            // On failure the earlier list stays shown.
            if (hud_)
                hud_->hide(false);
            HUDHelper::showError(QStringLiteral("加载失败"));
        },
        this);
}

int zhongjinTableViewController::numberOfRows(kit::TableView*, int) { return int(jokes_.size()); }

kit::TableViewCell* zhongjinTableViewController::cellForRow(kit::TableView* table, const kit::IndexPath& indexPath)
{
    auto* cell = static_cast<zhongjinTableViewCell*>(table->dequeueReusableCell("cell"));
    cell->setSelectionStyle(kit::TableViewCell::SelectionStyle::None);
    // A row outside the list keeps whatever quote the reused cell last showed.
    if (indexPath.row >= 0 && indexPath.row < jokes_.size())
        cell->setHangqing(jokes_.at(indexPath.row));
    return cell;
}
