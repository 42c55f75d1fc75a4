/*
 * Runs a test list of fixed rows with a pull-to-refresh header. The header starts refreshing when
 * the view loads. loadNewJokes shows a HUD and requests data, and the reply only ends the header
 * and the HUD.
 */
#include "content/data/TableController.h"

#include "common/net/AppConfig.h"
#include "common/helpers/HUDHelper.h"
#include "common/net/JXHTTPTool.h"
#include "common/account/KTAccountTool.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/screens/NavigationBar.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/lists/RefreshHeader.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/lists/TableViewCell.h"

TableController::TableController(QObject* parent) : KTTableScreen(parent) {}

void TableController::setUpTable(kit::TableView* table)
{
    // The "text" identifier must match the one cellForRow dequeues.
    table->registerCell("text", [](const QString& id) { return new kit::TableViewCell(id); });
}

void TableController::viewDidLoad()
{
    if (kit::NavigationController* nav = navigationController())
        nav->setNavigationBarHidden(true, false);
    header_ = kit::RefreshHeader::install(tableView(), this, [this] { loadNewJokes(); });
    header_->setAutomaticallyChangesAlpha(true);
    // Starts the header in its refreshing state; a successful reply ends it.
    header_->beginRefreshing();
    tableView()->reloadData();
}

void TableController::loadNewJokes()
{
    hud_ = HUDHelper::showMessage(QStringLiteral("正在加载"));
    const auto account = KTAccountTool::account();
    // Without an account the empty token still goes to tokenPath.
    const QString token = account ? account->token : QString();
    JXHTTPTool::GET(
        AppConfig::apiBaseUrl() + "Api/Posts/getData/" + JXHTTPTool::tokenPath(token), {}, nullptr,
        [this](const QJsonValue&) {
            // Both checks cover the case where the header or the HUD is destroyed before the reply
            // arrives.
            if (header_)
                header_->endRefreshing();
            if (hud_)
                hud_->hide(true);
        },
        [this](const kit::HttpError&) {
            // On failure only the HUD is hidden.
            if (hud_)
                hud_->hide(true);
        },
        this);
}

// The row count is fixed and does not depend on any reply.
int TableController::numberOfRows(kit::TableView*, int) { return kRows; }

kit::TableViewCell* TableController::cellForRow(kit::TableView* table, const kit::IndexPath&)
{
    kit::TableViewCell* cell = table->dequeueReusableCell("text");
    // Every row shows the same text.
    cell->textLabel()->setText(QStringLiteral("数据"));
    return cell;
}
