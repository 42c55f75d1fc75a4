/*
 * Builds the security settings list from the fixed title list array_, one row per entry, drawn
 * with KTShezhiTableViewCell. Selecting any row pushes the password change's first step.
 */
#include "account/settings/KTAnQuanTableViewController.h"

#include "account/forms/KTAccountForm.h"
#include "account/settings/KTShezhiTableViewCell.h"
#include "account/settings/KTXiuGaiViewController.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/view/View.h"

KTAnQuanTableViewController::KTAnQuanTableViewController(QObject* parent)
    : kit::ViewController(parent), array_{QStringLiteral("修改密码")}
{
}

void KTAnQuanTableViewController::viewDidLoad()
{
    setTitle(QStringLiteral("设置与安全"));
    view()->setBackgroundColor(Qt::white);
    auto* table = KTAccountForm::screenTable(this, this, this);
    // The factory is registered under "cell", so dequeueReusableCell in cellForRow gets a
    // KTShezhiTableViewCell; the static_cast there relies on this id matching.
    table->registerCell(QStringLiteral("cell"), [](const QString& id) { return new KTShezhiTableViewCell(id); });
    tableView_ = table;
    table->reloadData();
}

int KTAnQuanTableViewController::numberOfRows(kit::TableView*, int) { return int(array_.size()); }

kit::TableViewCell* KTAnQuanTableViewController::cellForRow(kit::TableView* table, const kit::IndexPath& p)
{
    auto* cell = static_cast<KTShezhiTableViewCell*>(table->dequeueReusableCell(QStringLiteral("cell")));
    cell->setTitle(array_.value(p.row));
    return cell;
}

void KTAnQuanTableViewController::didSelectRow(kit::TableView* table, const kit::IndexPath& p)
{
    // The row is not left selected behind the pushed screen.
    table->deselectRow(p);
    // Without a navigation controller the tap only clears the selection.
    if (auto* nav = navigationController())
        nav->push(std::make_unique<KTXiuGaiViewController>(), false);
}
