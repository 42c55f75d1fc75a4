#pragma once

#include "platform/ui/lists/TableViewDataSource.h"
#include "platform/ui/lists/TableViewDelegate.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/text/TextFieldDelegate.h"
#include "platform/ui/view/ViewController.h"

#include <QList>
#include <QPointer>
#include <QVariantMap>

namespace kit {
class TableView;
}
class KTChargeCell;

// "账户充值": an amount, the payment method ("支付宝支付" or "微信支付")
// and "确认支付". For the payment service the screen builds the payment order,
// signs it with the merchant's private key (a setting, held in memory only)
// and hands it to the payment client.
class KTChargeController : public kit::ViewController,
                           public kit::TableViewDataSource,
                           public kit::TableViewDelegate,
                           public kit::TextFieldDelegate {
    Q_OBJECT
public:
    explicit KTChargeController(QObject* parent = nullptr);

    kit::TableView* tableView();
    QList<QVariantMap> items() const { return items_; }
    kit::TextField* moneyTextField() const { return moneyTextField_; }
    KTChargeCell* selectCell() const { return selectCell_; }

    void setupHeaderView();
    void setupFooterView();
    void setupView();
    void suerClick();
    // Builds, signs and sends the order; the order string sent last.
    void alipayWith(const QString& tradeNo);
    QString lastOrder() const { return lastOrder_; }

    int numberOfRows(kit::TableView*, int) override { return 2; }
    kit::TableViewCell* cellForRow(kit::TableView*, const kit::IndexPath& indexPath) override;
    double heightForRow(kit::TableView*, const kit::IndexPath&) override { return 80; }
    void didSelectRow(kit::TableView*, const kit::IndexPath& indexPath) override;
    void scrollViewDidScroll(kit::ScrollView*) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    QPointer<kit::TableView> tableView_;
    QList<QVariantMap> items_;
    QPointer<kit::TextField> moneyTextField_;
    QPointer<KTChargeCell> selectCell_;
    QString lastOrder_;
};
