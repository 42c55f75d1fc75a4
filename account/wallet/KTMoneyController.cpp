/*
 * Runs the "我的账户" screen: the profile strip, the diamond and balance amounts, and the "购买" and
 * "充值" buttons. viewDidLoad builds the views once. The amounts are fetched again on every
 * appearance and after every credit that the shared purchase coordinator reports. A recharge goes
 * through the platform store: buyInAppStore asks for the balance product, the response delegate
 * passes the matching product to the coordinator, and the coordinator later signals
 * purchaseCredited back here. Product requests are kept in requests_ so the destructor can cancel
 * those still running.
 */
#include "account/wallet/KTMoneyController.h"

#include "account/wallet/KTBuyController.h"
#include "account/wallet/KTDetailController.h"
#include "account/wallet/KTPurchaseCoordinator.h"
#include "account/wallet/KTStoreProducts.h"
#include "common/net/AppConfig.h"
#include "common/helpers/ColorExtensions.h"
#include "common/helpers/HUDHelper.h"
#include "common/widgets/JXBarButtonItem.h"
#include "common/net/JXHTTPTool.h"
#include "common/account/KTAccountTool.h"
#include "platform/core/data/Json.h"
#include "platform/services/Analytics.h"
#include "platform/services/PaymentQueue.h"
#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/graphics/Color.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/ImageViewLoading.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/view/NavigationItem.h"
#include "platform/ui/graphics/Screen.h"

#include <QJsonObject>

namespace {
QColor theme() { return ColorExtensions::themeColor(); }
// Account grade as a number; 0 when there is no account or gradeid doesn't convert. Grades above 5
// enable the recharge button and choose the multi-option alert.
int grade()
{
    const auto account = KTAccountTool::account();
    return account ? account->gradeid.toInt() : 0;
}
} // namespace

KTMoneyController::KTMoneyController(QObject* parent) : kit::ViewController(parent)
{
    // A credited purchase (a top-up, or diamonds from the wallet above)
    // brings both amounts again.
    connect(KTPurchaseCoordinator::shared(), &KTPurchaseCoordinator::purchaseCredited, this,
            [this] { loadMoneyCount(); });
}

KTMoneyController::~KTMoneyController()
{
    // Entries for requests already destroyed read null and are skipped; live requests are
    // cancelled before the screen goes away.
    for (const auto& r : requests_)
        if (r)
            r->cancel();
}

void KTMoneyController::viewDidLoad()
{
    // Views are built in stacking order: the profile strip first, then the amounts and buttons,
    // which sit below it from y=150.
    setupBack();
    setupView();
    showCountDetail();
    countBalanceAndDiamond();
}

void KTMoneyController::viewWillAppear(bool)
{
    kit::Analytics::beginPageView(QStringLiteral("KTMoneyController"));
    // Refreshes both amounts on every appearance, including on return from the buy or records
    // screen.
    loadMoneyCount();
}

void KTMoneyController::viewWillDisappear(bool) { kit::Analytics::endPageView(QStringLiteral("KTMoneyController")); }

void KTMoneyController::setupBack()
{
    navigationItem()->setLeftBarButtonItem(JXBarButtonItem::itemWithImageName(
        QStringLiteral("navigative_back"), QStringLiteral("navigative_back"), this, [this] { back(); }));
    navigationItem()->setRightBarButtonItem(JXBarButtonItem::itemWithTitle(
        QStringLiteral("明细"), JXBarButtonItem::Style::Plain, this, [this] { detailClick(); }));
}

void KTMoneyController::setupView()
{
    view()->setBackgroundColor(Qt::white);
    setTitle(QStringLiteral("我的账户"));
}

void KTMoneyController::showCountDetail()
{
    const double w = kit::Screen::mainSize().width();
    const auto account = KTAccountTool::account();
    auto* strip = new kit::View(QRectF(0, 0, w, 100));
    strip->setBackgroundColor(kit::Color::rgb(170, 170, 170, 0.2));
    view()->addSubview(strip);

    auto* avatar = new kit::ImageView;
    avatar->setFrame(QRectF(20, 20, 60, 60));
    avatar->setCornerRadius(30);
    avatar->setClipsToBounds(true);
    avatar->setBorderWidth(1);
    avatar->setBorderColor(Qt::white);
    // Loads the account's head image URL, with "personal_default" as the placeholder image, and an
    // empty URL when there is no account.
    kit::ImageViewLoading::setImage(avatar, QUrl(account ? account->headimage : QString()),
                                    kit::Image::named(QStringLiteral("personal_default")));
    view()->addSubview(avatar);

    auto* nickname = new kit::Label;
    nickname->setFrame(QRectF(avatar->frame().right() + 10, 20, w - 80, 25));
    nickname->setFont(kit::Font::system(16));
    nickname->setTextColor(kit::Color::black());
    // A null nickname leaves the label empty.
    if (account && !account->nickname.isNull())
        nickname->setText(account->nickname);
    view()->addSubview(nickname);
    nicknameLabel_ = nickname;

    auto* signature = new kit::Label;
    signature->setFrame(QRectF(90, nickname->frame().bottom() + 10, w - 80, 25));
    signature->setFont(kit::Font::system(16));
    signature->setTextColor(kit::Color::black());
    // A JSON null (or no account) reads as the motto.
    signature->setText(account && !account->signature.isNull() ? account->signature
                                                               : QStringLiteral("努力一点，就会更幸运一点"));
    view()->addSubview(signature);
    signatureLabel_ = signature;
}

void KTMoneyController::countBalanceAndDiamond()
{
    const double w = kit::Screen::mainSize().width();
    // Each picture is 80×80, centred on x=cx with its top at y=150, so the captions below start at
    // y=240.
    auto picture = [this](const QString& name, double cx) {
        auto* v = new kit::ImageView(kit::Image::named(name));
        v->setFrame(QRectF(cx - 40, 190 - 40, 80, 80));
        view()->addSubview(v);
        return v;
    };
    auto label = [this](const QString& text, const QRectF& frame, const QColor& color) {
        auto* l = new kit::Label(text);
        l->setFrame(frame);
        l->setFont(kit::Font::system(16));
        l->setTextColor(color);
        l->setTextAlignment(Qt::AlignHCenter);
        view()->addSubview(l);
        return l;
    };
    auto button = [this](const QString& title, const QRectF& frame, std::function<void()> action) {
        auto* b = new kit::Button(kit::Button::Type::Custom);
        b->setTitle(title);
        b->setTitleColor(Qt::white);
        b->setBackgroundColor(theme());
        b->setCornerRadius(5);
        b->setClipsToBounds(true);
        b->setFrame(frame);
        b->addAction(this, kit::Control::TouchUpInside, [action](kit::Control*) { action(); });
        view()->addSubview(b);
        return b;
    };
    // For w=375 the pictures are centred at 93.75 and 281.25; captions sit at y=240, amounts at
    // 270, and both buttons at y=320 with width 147.5, starting at x=20 and 207.5.
    const auto left = picture(QStringLiteral("money_diamond"), w / 4);
    picture(QStringLiteral("money_balance"), 3 * w / 4);
    const double captionY = left->frame().bottom() + 10;
    label(QStringLiteral("钻石"), QRectF(0, captionY, w / 2 - 0.5, 30), kit::Color::lightGray());
    label(QStringLiteral("余额"), QRectF(w / 2 + 0.5, captionY, w / 2 - 0.5, 30), kit::Color::lightGray());
    diamaondLabel_ = label(QStringLiteral("0"), QRectF(0, captionY + 30, w / 2 - 0.5, 30), kit::Color::black());
    balanceLabel_ =
        label(QStringLiteral("¥ 0"), QRectF(w / 2 + 0.5, captionY + 30, w / 2 - 0.5, 30), kit::Color::black());
    const double buttonY = captionY + 60 + 20;
    buyButton_ = button(QStringLiteral("购买"), QRectF(20, buttonY, w / 2 - 40, 40), [this] { buyClick(); });
    rechangeButton_ =
        button(QStringLiteral("充值"), QRectF(w / 2 + 20, buttonY, w / 2 - 40, 40), [this] { rechangeClick(); });
    // The divider spans y=240 to 300, between the caption and amount columns.
    auto* line = new kit::View(QRectF(w / 2 - 0.5, 240, 1, 60));
    line->setBackgroundColor(kit::Color::lightGray());
    view()->addSubview(line);

    // Disabled first; only a grade above 5 enables it. Otherwise the "money_wait" picture covers
    // the right half from y=150 to 10 below the recharge button (height 220 in the layout above)
    // and passes touches through to what lies beneath.
    rechangeButton_->setEnabled(false);
    if (grade() > 5) {
        rechangeButton_->setEnabled(true);
    } else {
        auto* wait = new kit::ImageView(kit::Image::named(QStringLiteral("money_wait")));
        wait->setFrame(QRectF(w / 2, 150, w / 2, rechangeButton_->frame().bottom() - 150 + 10));
        wait->setCornerRadius(5);
        wait->setClipsToBounds(true);
        wait->setUserInteractionEnabled(false);
        view()->addSubview(wait);
    }
}

void KTMoneyController::loadMoneyCount()
{
    const auto account = KTAccountTool::account();
    JXHTTPTool::GET(
        AppConfig::apiBaseUrl() + QLatin1String(kBalancePath),
        {{QStringLiteral("accesstoken"), account ? account->token : QString()}}, {},
        [this](const QJsonValue& reply) {
            if (JXHTTPTool::replyCode(reply) != 200)
                return;
            const QJsonObject r = reply.toObject().value("result").toObject();
            // A reply without "balance" leaves both amounts untouched, even when "veltoramoney" is
            // present.
            if (!r.contains("balance"))
                return;
            // The labels are QPointers: null before countBalanceAndDiamond has run or after they
            // are destroyed, and then skipped.
            if (balanceLabel_)
                balanceLabel_->setText(kit::Json::text(r.value("balance")));
            if (diamaondLabel_)
                diamaondLabel_->setText(kit::Json::text(r.value("veltoramoney")));
        },
        [](const kit::HttpError&) { HUDHelper::showError(QStringLiteral("请求失败")); }, this);
}

void KTMoneyController::back() { dismissViewController(true); }

void KTMoneyController::detailClick()
{
    if (auto* nav = navigationController())
        nav->push(std::make_unique<KTDetailController>(), true);
}

void KTMoneyController::buyClick()
{
    if (auto* nav = navigationController())
        nav->push(std::make_unique<KTBuyController>(), true);
}

void KTMoneyController::rechangeClick()
{
    std::unique_ptr<kit::AlertController> alert;
    auto buy = [this](kit::AlertAction*) { buyInAppStore(); };
    // Both branches end in buyInAppStore; the grade changes only the wording and the order of the
    // buttons.
    if (grade() > 5) {
        alert = std::make_unique<kit::AlertController>(QStringLiteral("温馨提示"), QStringLiteral("您可以选择多种充值方式"),
                                                       kit::AlertController::Style::Alert);
        alert->addAction(QStringLiteral("苹果内充值"), kit::AlertAction::Style::Default, buy);
        alert->addAction(QStringLiteral("取消"), kit::AlertAction::Style::Cancel);
    } else {
        alert = std::make_unique<kit::AlertController>(QStringLiteral("苹果商店充值"),
                                                       QStringLiteral("您确定花费98元充值到您的余额中么？"),
                                                       kit::AlertController::Style::Alert);
        alert->addAction(QStringLiteral("取消"), kit::AlertAction::Style::Cancel);
        alert->addAction(QStringLiteral("确定"), kit::AlertAction::Style::Default, buy);
    }
    present(std::move(alert), true);
}

void KTMoneyController::buyInAppStore()
{
    // The coordinator is started before any check, so it runs even when this screen then refuses
    // the payment.
    KTPurchaseCoordinator::shared()->start();
    code_ = QLatin1String(KTStoreProducts::kBalanceProduct);
    if (!kit::PaymentQueue::canMakePayments()) {
        HUDHelper::showError(QStringLiteral("不允许程序内付费"));
        return;
    }
    // The request is parented to this screen and tracked; dead entries are pruned first, so the
    // list doesn't pile up destroyed requests.
    auto* request = new kit::ProductsRequest({code_}, this);
    request->setDelegate(this);
    requests_.removeIf([](const QPointer<kit::ProductsRequest>& r) { return r.isNull(); });
    requests_.append(request);
    request->start();
}

void KTMoneyController::productsRequestDidReceiveResponse(kit::ProductsRequest*, const kit::ProductsResponse& response)
{
    if (response.products.isEmpty()) {
        HUDHelper::showError(QStringLiteral("没有商品"));
        return;
    }
    // If several products match, the last one wins; if none matches, nothing is bought and no
    // message is shown.
    std::optional<kit::StoreProduct> product;
    for (const auto& p : response.products)
        if (KTStoreProducts::isBalance(p.productIdentifier))
            product = p;
    if (product)
        KTPurchaseCoordinator::shared()->buy(*product);
}

// Any failure of the product request shows "支付失败"; the error text itself isn't shown.
void KTMoneyController::requestDidFailWithError(kit::ProductsRequest*, const QString&)
{
    HUDHelper::showError(QStringLiteral("支付失败"));
}
