#pragma once

#include "account/wallet/KTBuyCell.h"
#include "account/wallet/KTBuyCellDelegate.h"
#include "account/wallet/KTBuyModel.h"
#include "platform/services/ProductsRequest.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/TableViewDataSource.h"
#include "platform/ui/lists/TableViewDelegate.h"
#include "platform/ui/view/ViewController.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <functional>

namespace kit {
class TableView;
}

// The wallet "我的账户": the diamond balance, the three diamond packs bought
// through the platform store, the records ("明细") and a link to customer
// service. The packs come from the application's product table
// (KTStoreProducts). The store's transactions are handled by the shared
// purchase coordinator (KTPurchaseCoordinator), so a purchase started here is
// credited even if the wallet has closed by then; each credit the
// coordinator reports brings the balance again, so the open wallet shows it.
class KTBuyController : public kit::ViewController,
                        public kit::TableViewDataSource,
                        public kit::TableViewDelegate,
                        public KTBuyCellDelegate,
                        public kit::ProductsRequestDelegate {
    Q_OBJECT
public:
    static constexpr const char* kBalancePath = "Api/User/getbalance";
    static constexpr const char* kMoneyByDiamondPath = "Api/User/moneyBydiamond";
    static constexpr double kRowHeight = 80;

    explicit KTBuyController(QObject* parent = nullptr);
    ~KTBuyController() override;

    QString balance() const { return balance_; }
    kit::TableView* tableView();
    QList<KTBuyModel> items() const { return items_; }
    QStringList buyItems() const { return buyItems_; }
    QString code() const { return code_; }
    QString buyInAppCount() const { return buyInAppCount_; }
    kit::Label* priceLabel() const { return priceLabel_; }

    void setupFooterView();
    void setupView();
    void setupBack();
    void setupHeaderView();
    void loadMoneyCount();
    void suerClick();
    void back();
    void detailClick();
    void chooseStoreWithCell(KTBuyCell* cell);
    void chooseBalanceWithCell(KTBuyCell* cell);
    void requestProductData(const QString& productId);

    // Table.
    int numberOfRows(kit::TableView*, int section) override;
    kit::TableViewCell* cellForRow(kit::TableView*, const kit::IndexPath& indexPath) override;
    double heightForRow(kit::TableView*, const kit::IndexPath&) override { return kRowHeight; }

    void buyCellDidSelectButton(KTBuyCell* cell, kit::Button* button) override;

    void productsRequestDidReceiveResponse(kit::ProductsRequest* request,
                                           const kit::ProductsResponse& response) override;
    void requestDidFailWithError(kit::ProductsRequest* request, const QString& error) override;
    void requestDidFinish(kit::ProductsRequest*) override {}

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    QString balance_;
    QPointer<kit::TableView> tableView_;
    QList<KTBuyModel> items_;
    QStringList buyItems_;
    QString code_;
    QString buyInAppCount_;
    QPointer<kit::Label> priceLabel_;
    // The product each running products request asked for.
    QHash<kit::ProductsRequest*, QString> asked_;
};
