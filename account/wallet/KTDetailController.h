#pragma once

#include "account/wallet/KTDetailModel.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <QList>
#include <QPointer>

#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/RefreshHeader.h"

namespace kit {
class TableView;
}

// "交易记录": the account's transaction records as the API server lists
// them, newest first. The first page loads when the screen is built; pulling
// down asks for page 1 again and replaces the list, scrolling to the end
// asks for the next page and appends it.
class KTDetailController : public kit::ViewController,
                           public kit::TableViewDataSource,
                           public kit::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr const char* kDetailPath = "Api/User/accountdetail";

    explicit KTDetailController(QObject* parent = nullptr);

    kit::TableView* tableView();
    QList<KTDetailModel> items() const { return items_; }
    // The last page shown.
    int page() const { return page_; }
    kit::RefreshHeader* refreshHeader() const { return header_; }
    kit::LoadMoreFooter* loadMoreFooter() const { return footer_; }

    void loadData();
    void refresh();
    void loadMore();

    int numberOfRows(kit::TableView*, int section) override;
    kit::TableViewCell* cellForRow(kit::TableView*, const kit::IndexPath& indexPath) override;
    double heightForRow(kit::TableView*, const kit::IndexPath&) override { return 70; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    // page 0: the first load, without a page parameter.
    void request(int page);

    QPointer<kit::TableView> tableView_;
    QList<KTDetailModel> items_;
    int page_ = 1;
    QPointer<kit::RefreshHeader> header_;
    QPointer<kit::LoadMoreFooter> footer_;
};
