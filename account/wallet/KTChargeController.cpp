/*
 * Runs the recharge screen. viewDidLoad builds the table header with the amount field, then the
 * footer with the confirm button, then the two payment rows, and reloads. Cells report the chosen
 * row through selectCell_, which suerClick reads, and only row 0 leads to alipayWith. That method
 * reads the merchant settings from AppConfig, fills a KTPayOrder, signs its text form with the
 * private key and passes the signed string to the payment client, keeping a copy in lastOrder_.
 */
#include "account/wallet/KTChargeController.h"

#include "account/forms/KTAccountForm.h"
#include "account/wallet/KTChargeCell.h"
#include "account/wallet/KTPayOrder.h"
#include "common/net/AppConfig.h"
#include "common/helpers/ColorExtensions.h"
#include "platform/services/Analytics.h"
#include "platform/services/PaymentClient.h"
#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/graphics/Color.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/lists/TableView.h"

#include <QDebug>

KTChargeController::KTChargeController(QObject* parent) : kit::ViewController(parent) {}

void KTChargeController::viewDidLoad()
{
    // The header and footer both reach tableView(), which builds the table on its first call;
    // setupView then fills items_ and reloads.
    setupHeaderView();
    setupFooterView();
    setupView();
}

void KTChargeController::viewWillAppear(bool) { kit::Analytics::beginPageView(QStringLiteral("KTChargeController")); }
void KTChargeController::viewWillDisappear(bool) { kit::Analytics::endPageView(QStringLiteral("KTChargeController")); }

kit::TableView* KTChargeController::tableView()
{
    // Built once through KTAccountForm::screenTable, with this screen as owner, data source and
    // delegate.
    if (!tableView_)
        tableView_ = KTAccountForm::screenTable(this, this, this);
    return tableView_;
}

void KTChargeController::setupHeaderView()
{
    const double w = kit::Screen::mainSize().width();
    auto* header = new kit::View(QRectF(0, 0, w, 85));
    header->setBackgroundColor(kit::Color::lightGray());
    auto* row = new kit::View(QRectF(0, 0, w, 80));
    row->setBackgroundColor(Qt::white);
    header->addSubview(row);
    auto* label = new kit::Label(QStringLiteral("金额"));
    label->setFrame(QRectF(0, 0, 60, 80));
    label->setFont(kit::Font::bold(18));
    label->setTextAlignment(Qt::AlignHCenter);
    label->setBackgroundColor(kit::Color::clear());
    row->addSubview(label);
    auto* field = new kit::TextField;
    field->setFrame(QRectF(90, 0, w - 90, 80));
    field->setPlaceholder(QStringLiteral("请输入充值金额"));
    field->setKeyboardType(kit::TextField::KeyboardType::NumberPad);
    // This screen is the field's delegate; the number pad is put away when the table scrolls
    // (scrollViewDidScroll).
    field->setDelegate(this);
    row->addSubview(field);
    moneyTextField_ = field;
    tableView()->setTableHeaderView(header);
}

void KTChargeController::setupFooterView()
{
    const double w = kit::Screen::mainSize().width();
    auto* footer = new kit::View(QRectF(0, 0, w, 170));
    footer->setBackgroundColor(Qt::white);
    auto* sure = new kit::Button(kit::Button::Type::Custom);
    sure->setFrame(QRectF(30, 65, w - 60, 40));
    sure->setTitle(QStringLiteral("确认支付"));
    sure->setTitleColor(Qt::white);
    sure->setBackgroundColor(ColorExtensions::themeColor());
    sure->setCornerRadius(5);
    sure->setClipsToBounds(true);
    sure->addAction(this, kit::Control::TouchUpInside, [this](kit::Control*) { suerClick(); });
    footer->addSubview(sure);
    tableView()->setTableFooterView(footer);
}

void KTChargeController::setupView()
{
    view()->setBackgroundColor(Qt::white);
    setTitle(QStringLiteral("账户充值"));
    // Order matters: each entry's index becomes its cell's type, and suerClick acts only on type
    // 0, the first entry.
    items_ = {QVariantMap{{"iconName", "money_alipay"}, {"title", "支付宝支付"}},
              QVariantMap{{"iconName", "money_weixin"}, {"title", "微信支付"}}};
    tableView()->reloadData();
}

kit::TableViewCell* KTChargeController::cellForRow(kit::TableView* tableView, const kit::IndexPath& indexPath)
{
    auto* cell = qobject_cast<KTChargeCell*>(tableView->dequeueReusableCell(QStringLiteral("cell")));
    if (!cell)
        cell = new KTChargeCell(QStringLiteral("cell"));
    const QVariantMap item = items_.value(indexPath.row);
    cell->setIconImageName(item.value("iconName").toString());
    cell->setTitle(item.value("title").toString());
    cell->setType(indexPath.row);
    // Whenever row 0 is built it is marked and becomes selectCell_, so a reload resets the choice
    // to the first method.
    if (indexPath.row == 0) {
        cell->setIsAlipay(true);
        selectCell_ = cell;
    } else {
        cell->setIsAlipay(false);
    }
    return cell;
}

void KTChargeController::didSelectRow(kit::TableView* tableView, const kit::IndexPath& indexPath)
{
    // Unmarks the previously chosen cell, then marks and remembers the tapped one if the table
    // returns its cell.
    if (selectCell_)
        selectCell_->setIsAlipay(false);
    auto* cell = qobject_cast<KTChargeCell*>(tableView->cellForRow(indexPath));
    if (cell) {
        cell->setIsAlipay(true);
        selectCell_ = cell;
    }
}

// Any scroll ends editing in the view, which hides the keyboard.
void KTChargeController::scrollViewDidScroll(kit::ScrollView*) { kit::TextField::endEditing(view()); }

void KTChargeController::suerClick()
{
    // Does nothing when no cell is chosen or the chosen row isn't the first; the trade number
    // comes from AppConfig.
    if (selectCell_ && selectCell_->type() == 0)
        alipayWith(AppConfig::alipayTradeNo());
}

void KTChargeController::alipayWith(const QString& tradeNo)
{
    const QString partner = AppConfig::alipayPartner();
    const QString seller = AppConfig::alipaySeller();
    const QString privateKey = AppConfig::alipayPrivateKey();
    // If the partner, seller or private key setting is empty, an alert names the three and no
    // order is built.
    if (partner.isEmpty() || seller.isEmpty() || privateKey.isEmpty()) {
        auto alert = std::make_unique<kit::AlertController>(
            QStringLiteral("提示"), QStringLiteral("缺少partner或者seller或者私钥。"), kit::AlertController::Style::Alert);
        alert->addAction(QStringLiteral("确定"), kit::AlertAction::Style::Default);
        present(std::move(alert), true);
        return;
    }
    KTPayOrder order;
    order.partner = partner;
    order.sellerID = seller;
    order.outTradeNO = tradeNo;
    order.subject = QStringLiteral("充值");
    order.body = QStringLiteral("充值描述");
    order.totalFee = QStringLiteral("0.01");
    order.notifyURL = AppConfig::alipayNotifyUrl();
    order.service = QStringLiteral("mobile.securitypay.pay");
    order.paymentType = QStringLiteral("1");
    order.inputCharset = QStringLiteral("utf-8");
    order.itBPay = QStringLiteral("30m");
    order.showURL = AppConfig::alipayShowUrl();
    // The order's text form is what gets signed; signedOrder then joins that text with the
    // signature into the string sent to the payment client.
    const QString orderSpec = order.description();
    const auto signature = KTPayOrder::sign(orderSpec, privateKey);
    // A failed signature ends the payment without a message and leaves lastOrder_ as it was.
    if (!signature)
        return;
    lastOrder_ = KTPayOrder::signedOrder(orderSpec, *signature);
    // The callback prints the result map to the debug log.
    kit::PaymentClient::pay(lastOrder_, AppConfig::alipayScheme(), [](const QVariantMap& resultDic) {
        qDebug().noquote() << "resultDic---" << resultDic;
        const bool paid = resultDic.value(QStringLiteral("resultStatus")).toString() == QLatin1String("9000");
        Q_UNUSED(paid);
    });
}
