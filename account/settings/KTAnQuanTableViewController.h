#pragma once

#include "platform/ui/lists/TableView.h"
#include "platform/ui/view/ViewController.h"

#include <QPointer>
#include <QStringList>

// "设置与安全": the account-and-security list with its one row "修改密码",
// which pushes the password change's first step. Settings pushes it.
class KTAnQuanTableViewController : public kit::ViewController,
                                    public kit::TableViewDataSource,
                                    public kit::TableViewDelegate {
    Q_OBJECT
public:
    explicit KTAnQuanTableViewController(QObject* parent = nullptr);

    QStringList array() const { return array_; }
    kit::TableView* tableView() const { return tableView_; }

    int numberOfRows(kit::TableView*, int section) override;
    kit::TableViewCell* cellForRow(kit::TableView*, const kit::IndexPath& indexPath) override;
    void didSelectRow(kit::TableView*, const kit::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;

private:
    QStringList array_;
    QPointer<kit::TableView> tableView_;
};
