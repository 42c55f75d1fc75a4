#pragma once

#include "platform/services/ProductsRequest.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/ViewController.h"

#include <QPointer>

// A second account screen "我的账户": the account strip, the diamond count
// and the money balance side by side, "购买" (the diamond wallet) and
// "充值" (a 98-yuan top-up of the money balance through the platform store,
// for accounts above grade 5). The top-up's transaction is handled by the
// shared purchase coordinator.
class KTMoneyController : public kit::ViewController, public kit::ProductsRequestDelegate {
    Q_OBJECT
public:
    static constexpr const char* kBalancePath = "Api/User/getbalance";

    explicit KTMoneyController(QObject* parent = nullptr);
    ~KTMoneyController() override;

    kit::Label* diamaondLabel() const { return diamaondLabel_; }
    kit::Label* balanceLabel() const { return balanceLabel_; }
    kit::Button* buyButton() const { return buyButton_; }
    kit::Button* rechangeButton() const { return rechangeButton_; }
    kit::Label* nicknameLabel() const { return nicknameLabel_; }
    kit::Label* signatureLabel() const { return signatureLabel_; }
    QString code() const { return code_; }

    void setupBack();
    void setupView();
    void showCountDetail();
    void countBalanceAndDiamond();
    void loadMoneyCount();
    void back();
    void detailClick();
    void buyClick();
    void rechangeClick();
    void buyInAppStore();

    void productsRequestDidReceiveResponse(kit::ProductsRequest* request,
                                           const kit::ProductsResponse& response) override;
    void requestDidFailWithError(kit::ProductsRequest* request, const QString& error) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    QPointer<kit::Label> diamaondLabel_;
    QPointer<kit::Label> balanceLabel_;
    QPointer<kit::Button> buyButton_;
    QPointer<kit::Button> rechangeButton_;
    QPointer<kit::Label> nicknameLabel_;
    QPointer<kit::Label> signatureLabel_;
    QString code_;
    QList<QPointer<kit::ProductsRequest>> requests_;
};
