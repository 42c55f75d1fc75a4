#pragma once

#include "account/wallet/KTDetailModel.h"
#include "platform/ui/lists/TableViewDataSource.h"
#include "platform/ui/lists/TableViewDelegate.h"
#include "platform/ui/view/ViewController.h"

#include <QList>
#include <QPointer>

namespace kit {
class TableView;
}

// "交易记录": the account's transaction records as the API server lists
// them. The screen loads the list once, when it is built, and shows it; a
// new visit builds a new screen and loads again.
class KTDetailController : public kit::ViewController,
                           public kit::TableViewDataSource,
                           public kit::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr const char* kDetailPath = "Api/User/accountdetail";

    explicit KTDetailController(QObject* parent = nullptr);

    kit::TableView* tableView();
    QList<KTDetailModel> items() const { return items_; }

    void loadData();

    int numberOfRows(kit::TableView*, int section) override;
    kit::TableViewCell* cellForRow(kit::TableView*, const kit::IndexPath& indexPath) override;
    double heightForRow(kit::TableView*, const kit::IndexPath&) override { return 70; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    QPointer<kit::TableView> tableView_;
    QList<KTDetailModel> items_;
};
