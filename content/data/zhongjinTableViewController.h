#pragma once

#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/lists/TableView.h"

#include "content/shared/KTTableScreen.h"
#include "content/data/zhongjinModel.h"

#include <QList>
#include <QPointer>

// One page of a quote screen: the quote service's list, loaded once when the
// page's view loads, behind "正在加载"; a failed request shows "加载失败".
class zhongjinTableViewController : public KTTableScreen {
    Q_OBJECT
public:
    explicit zhongjinTableViewController(QObject* parent = nullptr);

    QList<zhongjinModel> jokes() const { return jokes_; }
    void loadData();

    // "<quote host>wsDB_API2/stock.php?market=SF&query=Symbol,Name,NewPrice,LastClose,Volume&r_type=2"
    static QString quoteUrl();

    int numberOfRows(kit::TableView*, int section) override;
    kit::TableViewCell* cellForRow(kit::TableView*, const kit::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;

private:
    QPointer<kit::ProgressHUD> hud_;
    QList<zhongjinModel> jokes_;
};
