/*
 * Runs the wallet screen: a table of diamond packs taken from KTStoreProducts, a header showing
 * the balance fetched from the server, and a footer link to customer service. Tapping a pack's
 * price opens an alert. Choosing the store records the pack, starts the shared purchase
 * coordinator and sends a ProductsRequest for the pack's product id; the matching product in the
 * response goes to the coordinator to buy. Requests in flight are tracked in asked_, and the
 * coordinator's credited signal reloads the balance.
 */
#include "account/wallet/KTBuyController.h"

#include "account/forms/KTAccountForm.h"
#include "account/wallet/KTDetailController.h"
#include "account/wallet/KTPurchaseCoordinator.h"
#include "account/wallet/KTStoreProducts.h"
#include "common/net/AppConfig.h"
#include "common/helpers/ColorExtensions.h"
#include "common/helpers/HUDHelper.h"
#include "common/widgets/JXBarButtonItem.h"
#include "common/net/JXHTTPTool.h"
#include "common/account/KTAccountTool.h"
#include "common/helpers/ScreenFactory.h"
#include "platform/core/time/Guard.h"
#include "platform/core/data/Json.h"
#include "platform/services/Analytics.h"
#include "platform/services/PaymentQueue.h"
#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/graphics/Color.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/view/NavigationItem.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/lists/TableView.h"

#include <QJsonObject>

namespace {

QColor theme() { return ColorExtensions::themeColor(); }

} // namespace


KTBuyController::KTBuyController(QObject* parent) : kit::ViewController(parent)
{
    // A credited purchase changes the balance: ask for it again and show it.
    connect(KTPurchaseCoordinator::shared(), &KTPurchaseCoordinator::purchaseCredited, this,
            [this] { loadMoneyCount(); });
}

KTBuyController::~KTBuyController()
{
    // The keys are copied so the loop never walks the live map. Each request is disconnected from
    // this before cancel, so its destroyed handler cannot reach asked_ while the controller is
    // being torn down.
    const auto running = asked_.keys();
    for (kit::ProductsRequest* request : running) {
        disconnect(request, nullptr, this, nullptr);
        request->cancel();
    }
}

void KTBuyController::viewDidLoad()
{
    // setupFooterView is the first call to tableView(), which creates the table.
    setupFooterView();
    setupView();
    setupBack();
}

void KTBuyController::viewWillAppear(bool)
{
    kit::Analytics::beginPageView(QStringLiteral("KTBuyController"));
    // The balance is fetched again each time the screen appears.
    loadMoneyCount();
}

void KTBuyController::viewWillDisappear(bool) { kit::Analytics::endPageView(QStringLiteral("KTBuyController")); }

kit::TableView* KTBuyController::tableView()
{
    // Created on first call; because tableView_ is a QPointer, a table that has been destroyed is
    // made anew on the next call.
    if (!tableView_)
        tableView_ = KTAccountForm::screenTable(this, this, this);
    return tableView_;
}

void KTBuyController::setupFooterView()
{
    const double w = kit::Screen::mainSize().width();
    auto* footer = new kit::View(QRectF(0, 0, w, 240));
    footer->setBackgroundColor(Qt::white);
    auto* link = new kit::Button(kit::Button::Type::Custom);
    link->setFrame(QRectF(0, 100, w, 40));
    link->setTitle(QStringLiteral("充值问题，点此联系客服"));
    link->setTitleColor(theme());
    link->addAction(this, kit::Control::TouchUpInside, [this](kit::Control*) { suerClick(); });
    footer->addSubview(link);
    tableView()->setTableFooterView(footer);
}

void KTBuyController::setupView()
{
    view()->setBackgroundColor(Qt::white);
    setTitle(QStringLiteral("我的账户"));
    items_.clear();
    buyItems_.clear();
    // items_ and buyItems_ are filled in step, so row n's model and product id share index n;
    // cellForRow stores n as the cell's type, which chooseStoreWithCell uses to find the id.
    for (const auto& pack : KTStoreProducts::packs()) {
        const QJsonObject dict{{"countDiamon", pack.diamonds}, {"priceDiamon", pack.price}, {"explainDiamon", pack.explain}};
        items_.append(KTBuyModel::schema().fromJson(dict));
        buyItems_.append(pack.productId);
    }
    tableView()->reloadData();
}

void KTBuyController::setupBack()
{
    navigationItem()->setLeftBarButtonItem(JXBarButtonItem::itemWithImageName(
        QStringLiteral("navigative_back"), QStringLiteral("navigative_back"), this, [this] { back(); }));
    navigationItem()->setRightBarButtonItem(JXBarButtonItem::itemWithTitle(
        QStringLiteral("明细"), JXBarButtonItem::Style::Plain, this, [this] { detailClick(); }));
}

void KTBuyController::back() { dismissViewController(true); }

void KTBuyController::detailClick()
{
    if (auto* nav = navigationController())
        nav->push(std::make_unique<KTDetailController>(), true);
}

void KTBuyController::suerClick()
{
    auto* nav = navigationController();
    std::unique_ptr<kit::ViewController> sever = ScreenFactory::create(ScreenFactory::Screen::Service);
    if (nav && sever)
        nav->push(std::move(sever), true);
}

void KTBuyController::loadMoneyCount()
{
    JXHTTPTool::GET(
        AppConfig::apiBaseUrl() + QLatin1String(kBalancePath),
        {{QStringLiteral("accesstoken"), KTAccountTool::token()}}, {},
        [this](const QJsonValue& reply) {
            // A reply other than 200 is dropped silently and the old header stays; only a
            // transport error shows a HUD.
            if (JXHTTPTool::replyCode(reply) != 200)
                return;
            // Reads result.veltoramoney from the reply and rebuilds the header around it.
            balance_ = kit::Json::text(reply.toObject().value("result").toObject().value("veltoramoney"));
            setupHeaderView();
        },
        [](const kit::HttpError&) { HUDHelper::showError(QStringLiteral("请求失败")); }, this);
}

void KTBuyController::setupHeaderView()
{
    const double w = kit::Screen::mainSize().width();
    // Each balance load builds a fresh header and hands it to the table, and priceLabel_ is
    // pointed at the new label.
    auto* header = new kit::View(QRectF(0, 0, w, 120));
    header->setBackgroundColor(Qt::white);
    auto* inner = new kit::View(QRectF(0, 0, w, 120));
    inner->setBackgroundColor(Qt::white);
    header->addSubview(inner);

    auto* price = new kit::Label(balance_);
    price->setFrame(QRectF(0, 40, w, 50));
    price->setFont(kit::Font::bold(30));
    price->setTextColor(kit::Color::orange());
    price->setTextAlignment(Qt::AlignHCenter);
    price->setBackgroundColor(kit::Color::clear());
    inner->addSubview(price);
    priceLabel_ = price;

    auto* caption = new kit::Label(QStringLiteral("钻石余额"));
    caption->setFrame(QRectF(0, 90, w, 20));
    caption->setFont(kit::Font::bold(18));
    caption->setTextAlignment(Qt::AlignHCenter);
    caption->setBackgroundColor(kit::Color::clear());
    inner->addSubview(caption);

    tableView()->setTableHeaderView(header);
}

int KTBuyController::numberOfRows(kit::TableView*, int) { return int(items_.size()); }

kit::TableViewCell* KTBuyController::cellForRow(kit::TableView* tableView, const kit::IndexPath& indexPath)
{
    auto* cell = qobject_cast<KTBuyCell*>(tableView->dequeueReusableCell(QStringLiteral("cell")));
    // When there is no cell to reuse, a new one is created with the same identifier.
    if (!cell)
        cell = new KTBuyCell(QStringLiteral("cell"));
    // Delegate, model and type are set on every use, because a reused cell still carries the
    // previous row's values.
    cell->setDelegate(this);
    cell->setBuyModel(items_.value(indexPath.row));
    cell->setType(indexPath.row);
    return cell;
}

void KTBuyController::buyCellDidSelectButton(KTBuyCell* cell, kit::Button*)
{
    auto alert = std::make_unique<kit::AlertController>(QStringLiteral("购买钻石"), QStringLiteral("苹果商店购买"),
                                                        kit::AlertController::Style::Alert);
    alert->addAction(QStringLiteral("苹果商店购买"), kit::AlertAction::Style::Default,
                     kit::guard(cell, [this, cell](kit::AlertAction*) { chooseStoreWithCell(cell); }));
    // Cancelling just closes the alert.
    alert->addAction(QStringLiteral("取消购买"), kit::AlertAction::Style::Cancel);
    present(std::move(alert), true);
}

void KTBuyController::chooseStoreWithCell(KTBuyCell* cell)
{
    // The pack's count is recorded and the coordinator started before canMakePayments is checked,
    // so both happen even when payments are refused.
    buyInAppCount_ = cell->buyModel().countDiamon;
    KTPurchaseCoordinator::shared()->start();
    // type() is the row index; a row past the end of buyItems_ yields an empty id.
    code_ = buyItems_.value(cell->type());
    if (!kit::PaymentQueue::canMakePayments()) {
        HUDHelper::showError(QStringLiteral("不允许程序内付费"));
        return;
    }
    requestProductData(code_);
}

void KTBuyController::requestProductData(const QString& productId)
{
    auto* request = new kit::ProductsRequest({productId}, this);
    request->setDelegate(this);
    // asked_ maps each request to the id it asked for; the destroyed connection removes the entry,
    // so asked_ only holds requests that still exist.
    asked_.insert(request, productId);
    connect(request, &QObject::destroyed, this, [this, request] { asked_.remove(request); });
    request->start();
}

void KTBuyController::productsRequestDidReceiveResponse(kit::ProductsRequest* request,
                                                        const kit::ProductsResponse& response)
{
    if (response.products.isEmpty()) {
        HUDHelper::showError(QStringLiteral("没有商品"));
        return;
    }
    // Falls back to code_, the last chosen id, when the request is not in asked_. With several
    // matching products the last one wins; with none, nothing is bought and no message is shown.
    const QString wanted = asked_.value(request, code_);
    std::optional<kit::StoreProduct> product;
    for (const auto& p : response.products)
        if (p.productIdentifier == wanted)
            product = p;
    if (!product)
        return;
    KTPurchaseCoordinator::shared()->buy(*product);
}

void KTBuyController::requestDidFailWithError(kit::ProductsRequest*, const QString&)
{
    HUDHelper::showError(QStringLiteral("支付失败"));
}

void KTBuyController::chooseBalanceWithCell(KTBuyCell* cell)
{
    const KTBuyModel pack = cell->buyModel();
    // Compares the pack price with the balance shown in the label, as numbers, and treats a
    // missing label as 0. For example, a price of "6" against a shown balance of "5.5" is refused.
    if (pack.priceDiamon.toDouble() > (priceLabel_ ? priceLabel_->text().toDouble() : 0.0)) {
        HUDHelper::showError(QStringLiteral("钻石余额不足"));
        return;
    }
    JXHTTPTool::GET(
        AppConfig::apiBaseUrl() + QLatin1String(kMoneyByDiamondPath),
        {{QStringLiteral("accesstoken"), KTAccountTool::token()}, {QStringLiteral("diamonds"), pack.countDiamon}}, {},
        [this](const QJsonValue& reply) {
            if (JXHTTPTool::replyCode(reply) != 200) {
                HUDHelper::showError(QStringLiteral("购买失败"));
                return;
            }
            // On success only the label text changes, to result.balance from the reply; the header
            // is not rebuilt.
            if (priceLabel_)
                priceLabel_->setText(kit::Json::text(reply.toObject().value("result").toObject().value("balance")));
            tableView()->reloadData();
            HUDHelper::showSuccess(QStringLiteral("购买成功"));
        },
        [](const kit::HttpError&) { HUDHelper::showError(QStringLiteral("购买失败")); }, this);
}
