/*
 * Shows the records screen. viewDidLoad builds the table and calls loadData once; loadData GETs
 * the records path with the stored access token, and on a 200 reply maps the "result" array
 * through KTDetailModel's schema into items_ and reloads. Row count and row contents both come
 * from items_.
 */
#include "account/wallet/KTDetailController.h"

#include "account/wallet/KTDetailCell.h"
#include "common/net/AppConfig.h"
#include "common/net/JXHTTPTool.h"
#include "common/account/KTAccountTool.h"
#include "platform/services/Analytics.h"
#include "platform/ui/screens/NavigationBar.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/lists/TableView.h"

#include <QJsonArray>
#include <QJsonObject>

KTDetailController::KTDetailController(QObject* parent) : kit::ViewController(parent) {}

void KTDetailController::viewDidLoad()
{
    view()->setBackgroundColor(Qt::white);
    setTitle(QStringLiteral("交易记录"));
    // Called for its side effect: the table is created and added to the view before any data
    // arrives.
    tableView();
    loadData();
}

void KTDetailController::viewWillAppear(bool) { kit::Analytics::beginPageView(QStringLiteral("KTDetailController")); }
void KTDetailController::viewWillDisappear(bool) { kit::Analytics::endPageView(QStringLiteral("KTDetailController")); }

kit::TableView* KTDetailController::tableView()
{
    if (!tableView_) {
        const QSizeF screen = kit::Screen::mainSize();
        // Fills the screen below the navigation bar; the factory registered under "detialCell"
        // builds the KTDetailCell rows that cellForRow dequeues.
        auto* t = new kit::TableView(QRectF(0, 0, screen.width(), screen.height() - kit::NavigationBar::kHeight), kit::TableView::Style::Plain);
        t->setShowsSeparators(false);
        t->setDataSource(this);
        t->setDelegate(this);
        t->registerCell(QStringLiteral("detialCell"), [](const QString& id) { return new KTDetailCell(id); });
        view()->addSubview(t);
        tableView_ = t;
    }
    return tableView_;
}

void KTDetailController::loadData()
{
    JXHTTPTool::GET(
        AppConfig::apiBaseUrl() + QLatin1String(kDetailPath), {{QStringLiteral("accesstoken"), KTAccountTool::token()}},
        {},
        [this](const QJsonValue& reply) {
            // Any other reply code leaves the current list and table as they were.
            if (JXHTTPTool::replyCode(reply) != 200)
                return;
            items_ = KTDetailModel::schema().listFromJson(reply.toObject().value("result").toArray());
            tableView()->reloadData();
        },
        {}, this);
}

int KTDetailController::numberOfRows(kit::TableView*, int) { return int(items_.size()); }

kit::TableViewCell* KTDetailController::cellForRow(kit::TableView* tableView, const kit::IndexPath& indexPath)
{
    auto* cell = qobject_cast<KTDetailCell*>(tableView->dequeueReusableCell(QStringLiteral("detialCell")));
    // A dequeued cell that isn't a KTDetailCell is returned as null and unfilled; an out-of-range
    // row gets an empty record from QList::value.
    if (cell)
        cell->setItem(items_.value(indexPath.row));
    return cell;
}
