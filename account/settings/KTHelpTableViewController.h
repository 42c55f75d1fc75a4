#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/TableView.h"
#include "account/settings/KTHelpModel.h"
#include "platform/ui/lists/TableViewDataSource.h"
#include "platform/ui/lists/TableViewDelegate.h"
#include "platform/ui/view/ViewController.h"

#include <QList>
#include <QPointer>
#include <functional>


// The help list "帮助与反馈": the server's frequent questions under the
// heading row "热门问题", each opening its article, and two large buttons
// for the online customer service and for feedback.
class KTHelpTableViewController : public kit::ViewController,
                                  public kit::TableViewDataSource,
                                  public kit::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr const char* kHelpListPath = "Api/CompanyIntro/helplist";


    explicit KTHelpTableViewController(QObject* parent = nullptr);

    // The heading row first, then the server's questions.
    QList<KTHelpModel>& items();
    kit::TableView* tableView() const { return tableView_; }
    kit::Button* keFuButton() const { return kefu_; }
    kit::Button* yiJianButton() const { return yijian_; }

    void setupView();
    void setUpTableView();
    void loadHotData();
    void setUpNextBtn();
    void kefu();
    void yijian();

    int numberOfRows(kit::TableView*, int) override { return int(items().size()); }
    double heightForRow(kit::TableView*, const kit::IndexPath&) override { return 60; }
    kit::TableViewCell* cellForRow(kit::TableView* table, const kit::IndexPath& indexPath) override;
    void didSelectRow(kit::TableView* table, const kit::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;

private:
    QList<KTHelpModel> items_;
    bool itemsMade_ = false;
    QPointer<kit::TableView> tableView_;
    QPointer<kit::Button> kefu_;
    QPointer<kit::Button> yijian_;
};
