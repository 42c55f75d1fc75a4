/*
 * Runs the room's gift panel: a 280-high view built on first use just below the screen, holding a
 * two-page pager of gift items over a strip with the balance, its icon and mark, and the send
 * button. gift slides it up and hides the chat list, close slides it back down. Picking an item
 * marks it and enables sending; sending goes by account type to hooks_.send. Each giftBg use asks
 * the server for the balance of a type-2 account, and a request counter drops stale replies.
 */
#include "live/gifts/KTRoomGiftPanel.h"

#include "common/net/AppConfig.h"
#include "common/helpers/ColorExtensions.h"
#include "common/helpers/HUDHelper.h"
#include "common/net/JXHTTPTool.h"
#include "common/account/KTAccountTool.h"
#include "common/helpers/ScreenFactory.h"
#include "common/widgets/XHNavigationController.h"
#include "platform/core/data/Json.h"
#include "platform/core/data/NotificationCenter.h"
#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/view/Animation.h"
#include "platform/ui/graphics/Color.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/view/ViewController.h"

#include <QDebug>

namespace {

double screenWidth() { return kit::Screen::mainSize().width(); }
double screenHeight() { return kit::Screen::mainSize().height(); }

// No account counts as type 0, which giftBg treats as hiding the balance and songchusongchu as
// doing nothing.
qint64 accountType()
{
    const auto account = KTAccountTool::account();
    return account ? kit::Json::intValue(QJsonValue(account->type)) : 0;
}

// The 240-high pager on top of the 40-high strip.
const double kPanelHeight = 280;

} // namespace

// Nothing is built here; the views wait for the first giftBg call.
KTRoomGiftPanel::KTRoomGiftPanel(kit::ViewController* screen, Hooks hooks, QObject* parent)
    : QObject(parent)
    , screen_(screen)
    , hooks_(std::move(hooks))
{
}

// The pager is invalidated before rollViewColor_ lets it go with the panel.
KTRoomGiftPanel::~KTRoomGiftPanel()
{
    if (rollViewColor_)
        rollViewColor_->invalidate();
}

kit::View* KTRoomGiftPanel::screenView() const { return screen_ ? screen_->view() : nullptr; }

// ---- the panel -----------------------------------------------------------------------

kit::View* KTRoomGiftPanel::giftBg()
{
    // Builds the views on first use, so screen_ must have a view by then.
    if (!giftBg_)
        build();
    // The account gate, on every use.
    const bool user = accountType() == 2;
    // Any other account type keeps the balance button hidden and disabled, with its icon and mark
    // hidden.
    if (user)
        loadMoneyCount();
    money_->setViewHidden(!user);
    money_->setEnabled(user);
    diamoImageView_->setViewHidden(!user);
    moreLabel_->setViewHidden(!user);
    return giftBg_;
}

void KTRoomGiftPanel::build()
{
    const double w = screenWidth(), h = screenHeight();
    // Starts at y = h, just below the visible screen; gift and close move it between there and h -
    // 280.
    auto* panel = new kit::View(QRectF(0, h, w, kPanelHeight));
    panel->setBackgroundColor(kit::Color::clear());
    screenView()->addSubview(panel);
    giftBg_ = panel;

    auto* strip = new kit::View(QRectF(0, 240, w, 40));
    strip->setBackgroundColor(kit::Color::clear());
    panel->addSubview(strip);

    auto* money = new kit::Button(kit::Button::Type::Custom);
    // Sized while still empty: an empty button is 30 x 34 points, as the
    // phone sizes one; the icon and the mark take their size from that.
    money->sizeToFit();
    if (money->frame().height() < 34)
        money->setSize(QSizeF(30, 34));
    money->setOrigin(QPointF(10, money->frame().y()));
    money->setTitle(QStringLiteral("余额 : 0"));
    money->setFont(kit::Font::system(15));
    money->setTitleColor(Qt::white);
    money->addAction(this, kit::Control::TouchUpInside, [this](kit::Control*) { chongzhiClick(); });
    money_ = money;
    const double bh = money->frame().height();
    // lineHeight_ keeps this first height so placeBalanceControls can centre later, wider titles
    // on the same line.
    lineHeight_ = bh;

    auto* icon = new kit::ImageView(kit::Image::named(QStringLiteral("zhuanshi")));
    // With a 30 by 34 button the icon is 17 square at x 50, y 8.5, and the mark starts at x 77.
    icon->setFrame(QRectF(money->frame().width() + 20, bh / 4, bh / 2, bh / 2));
    strip->addSubview(icon);
    diamoImageView_ = icon;

    auto* more = new kit::Label(QStringLiteral(" > "));
    more->setTextColor(Qt::white);
    more->setFrame(QRectF(icon->frame().x() + icon->frame().width() + 10, bh / 6, 2 * bh / 3, 2 * bh / 3));
    strip->addSubview(more);
    moreLabel_ = more;
    strip->addSubview(money);

    kit::Button* send = songchu();
    send->setFrame(QRectF(w - 80, 5, 60, 30));
    send->addAction(this, kit::Control::TouchUpInside, [this](kit::Control*) { songchusongchu(); });
    send->setTitle(QStringLiteral("送出"));
    send->setTitleColor(Qt::white);
    send->setCornerRadius(10);
    send->setClipsToBounds(true);
    // The bar picture drawn at the button's size (not a full bar's width,
    // drawn again on every use).
    send->setBackgroundImage(kit::Image::named(QStringLiteral("nav"), send->frame().size()), kit::Control::Normal);
    send->setBackgroundImage(kit::Image::named(QStringLiteral("songchu")), kit::Control::Disabled);
    strip->addSubview(send);
    // Sending stays off until an item is picked.
    send->setEnabled(false);
}

kit::Button* KTRoomGiftPanel::songchu()
{
    if (!songchu_) {
        auto* b = new kit::Button(kit::Button::Type::Custom);
        b->setBackgroundColor(ColorExtensions::themeColor());
        // Held by the panel until the strip takes it.
        songchu_.reset(b);
    }
    return songchu_;
}

ZXRollView* KTRoomGiftPanel::rollViewColor()
{
    // Created on first use and kept, so each gift call reconfigures the same pager.
    if (!rollViewColor_)
        rollViewColor_.reset(new ZXRollView);
    return rollViewColor_;
}

void KTRoomGiftPanel::gift()
{
    kit::View* panel = giftBg();
    const double w = screenWidth(), h = screenHeight();
    kit::TableView* table = hooks_.chatList();
    // Our transforms only change how a view paints, so the panel moves by
    // its frame: fully on screen.
    kit::Animation::animate(
        0.5,
        [panel, table, w, h] {
            panel->setFrame(QRectF(0, h - kPanelHeight, w, kPanelHeight));
            // An alpha of 0.3 becomes int(76.5 + 0.5) = 77 on the 0-255 scale.
            panel->setBackgroundColor(QColor(100, 100, 100, int(0.3 * 255 + 0.5)));
            table->setViewHidden(true);
        },
        {}, this);
    open_ = true;
    // The old mark is cleared but selectedButton_ is kept; the send button, disabled by close,
    // stays off until a new pick.
    if (selectedButton_)
        selectedButton_->setSelected(false);
    kit::View* row = hooks_.bottomRow();
    QRectF f = row->frame();
    // The bottom row jumps below the screen at once, outside the animation.
    f.moveTop(h);
    row->setFrame(f);

    ZXRollView* pager = rollViewColor();
    pager->setFrame(QRectF(0, 0, w, 240));
    panel->addSubview(pager);
    pager->setPageIndicatorColor(Qt::lightGray);
    pager->setCurrentPageIndicatorColor(Qt::red);
    pager->setDelegate(this);
    pager->setAutoRolling(true);
    pager->setHideIndicatorForSinglePage(true);
    pager->setInteritemSpacing(0);
    pager->setBackgroundColor(kit::Color::clear());
    pager->reloadViews();
}

void KTRoomGiftPanel::close()
{
    kit::View* panel = giftBg();
    const double w = screenWidth(), h = screenHeight();
    kit::Animation::animate(0.5, [panel, w, h] { panel->setFrame(QRectF(0, h, w, kPanelHeight)); }, {}, this);
    open_ = false;
    // Because of this, reopening needs a new pick before the send button works again.
    songchu()->setEnabled(false);
}

kit::View* KTRoomGiftPanel::frist()
{
    // Each page is built once and kept, so items and their marks survive reloads; pages hold tags
    // 0-7 and 8-11, ending at the catalogue's twelfth gift.
    if (!frist_)
        frist_.reset(giftPage(0, 8));
    return frist_;
}

kit::View* KTRoomGiftPanel::second()
{
    if (!second_)
        second_.reset(giftPage(8, 4));
    return second_;
}

// One page of the gift panel: the gifts from `firstTag` on, four to a row.
kit::View* KTRoomGiftPanel::giftPage(int firstTag, int count)
{
    const double q = screenWidth() / 4;
    auto* page = new kit::View;
    for (int i = 0; i < count; ++i) {
        auto* item = new KTParentsButton;
        // Qualified because KTParentsButton::setImage, which sets the gift picture, hides the base
        // state images.
        item->kit::Button::setImage(kit::Image::named(QStringLiteral("weixuan")), kit::Control::Normal);
        item->kit::Button::setImage(kit::Image::named(QStringLiteral("xuanzhong")), kit::Control::Selected);
        item->addAction(this, kit::Control::TouchUpInside,
                        [this](kit::Control* c) { fashionButtonPressed(qobject_cast<KTParentsButton*>(c)); });
        appview_ = item;
        // The tag is the catalogue index that sendGift reads back.
        item->setTag(firstTag + i);
        // For i = 5: column 1, row 1, so x = q and y = 125.
        item->setFrame(QRectF(q * (i % 4), 125 * (i / 4), q, 125));
        const KTGift g = KTGiftCatalogue::gifts().at(firstTag + i);
        item->setImage(kit::Image::named(g.picture));
        item->setLabelText(g.priceShown);
        item->setJingyan(g.experience);
        page->addSubview(item);
    }
    return page;
}

long KTRoomGiftPanel::numberOfItemsInRollView(ZXRollView*) { return 2; }

void KTRoomGiftPanel::rollViewSetViewForRollViewAtIndex(ZXRollView*, kit::View* container, long index)
{
    kit::View* page = index == 0 ? frist() : index == 1 ? second() : nullptr;
    if (!page || !container)
        return;
    container->setBackgroundColor(kit::Color::clear());
    page->setFrame(container->bounds());
    container->addSubview(page);
}

void KTRoomGiftPanel::rollViewDidTapItemAtIndex(ZXRollView*, long index)
{
    qDebug().noquote() << QStringLiteral("*** Tap the rollViewColor index %1").arg(index);
}

void KTRoomGiftPanel::fashionButtonPressed(KTParentsButton* button)
{
    if (!button)
        return;
    // One item is marked at a time: the previous one is unmarked before the new one.
    if (selectedButton_)
        selectedButton_->setSelected(false);
    button->setSelected(true);
    selectedButton_ = button;
    songchu()->setEnabled(true);
    // RECEIVEGIFT is posted with no object on each pick.
    kit::NotificationCenter::defaultCenter().post(QStringLiteral("RECEIVEGIFT"));
}

void KTRoomGiftPanel::fashionButtonPressed1(KTParentsButton* button)
{
    if (!button)
        return;
    // Like fashionButtonPressed, but tracks its own selection in selectedButton1_ and posts
    // nothing.
    if (selectedButton1_)
        selectedButton1_->setSelected(false);
    button->setSelected(true);
    selectedButton1_ = button;
    songchu()->setEnabled(true);
}

// ---- balance and wallet ----------------------------------------------------------------

void KTRoomGiftPanel::placeBalanceControls(double gap)
{
    if (!money_)
        return;
    money_->sizeToFit();
    // The fitted title stays on the line the icon and the mark are centred on.
    money_->setOrigin(QPointF(money_->frame().x(), (lineHeight_ - money_->frame().height()) / 2));
    if (diamoImageView_) {
        QRectF f = diamoImageView_->frame();
        f.moveLeft(money_->frame().width() + 20);
        diamoImageView_->setFrame(f);
        if (moreLabel_) {
            QRectF m = moreLabel_->frame();
            // The mark follows the icon by the gap; callers here pass 5, while build placed it 10
            // after.
            m.moveLeft(f.x() + f.width() + gap);
            moreLabel_->setFrame(m);
        }
    }
}

void KTRoomGiftPanel::loadMoneyCount()
{
    QVariantMap params{{"accesstoken", KTAccountTool::token()}};
    // Each request gets the next number; a reply older than the last one shown is dropped, so if
    // request 2 answers first, the late reply 1 (1 < 2) leaves the title alone.
    const quint64 asked = ++balanceAsked_;
    JXHTTPTool::GET(
        AppConfig::apiBaseUrl() + QStringLiteral("Api/User/getbalance"), params, {},
        [this, asked](const QJsonValue& reply) {
            // A code other than 200 is ignored silently; only a transport error reaches the
            // failure HUD.
            if (JXHTTPTool::replyCode(reply) != 200 || asked < balanceShown_)
                return;
            balanceShown_ = asked;
            const QJsonObject r = reply.toObject().value("result").toObject();
            const QString diamonds = kit::Json::text(r.value("veltoramoney"));
            if (money_)
                money_->setTitle(QStringLiteral("余额：%1").arg(diamonds));
            // chargeDiamo_ is the diamond count that buyDiamo checks prices against; balance_
            // keeps the money balance.
            chargeDiamo_ = diamonds;
            balance_ = kit::Json::text(r.value("balance"));
            placeBalanceControls(5);
        },
        [](const kit::HttpError&) { HUDHelper::showError(QStringLiteral("请求失败")); }, this);
}

void KTRoomGiftPanel::chongzhiClick()
{
    // The wallet screen is made first; if it or screen_ is missing it is freed here, otherwise the
    // navigation controller takes it over through release.
    std::unique_ptr<kit::ViewController> wallet = ScreenFactory::create(ScreenFactory::Screen::Wallet);
    if (!wallet || !screen_)
        return;
    screen_->present(std::make_unique<XHNavigationController>(wallet.release()), false);
}

void KTRoomGiftPanel::buyDiamo(const QString& price, const QString& diamo)
{
    // Both texts are read as numbers, a non-numeric one as 0; a price of 6 against 5 diamonds is
    // refused without a request.
    if (price.toDouble() > chargeDiamo_.toDouble()) {
        HUDHelper::showError(QStringLiteral("账户余额不足"));
        return;
    }
    QVariantMap params{{"accesstoken", KTAccountTool::token()}, {"diamonds", diamo}};
    JXHTTPTool::GET(
        AppConfig::apiBaseUrl() + QStringLiteral("Api/User/moneyBydiamond"), params, {},
        [this](const QJsonValue& reply) {
            if (JXHTTPTool::replyCode(reply) != 200) {
                HUDHelper::showError(QStringLiteral("购买失败"));
                return;
            }
            const QJsonObject r = reply.toObject().value("result").toObject();
            // The returned diamond count replaces the stored one and goes onto the balance button
            // and the charge label, where they exist, before the chat list reloads.
            chargeDiamo_ = kit::Json::text(r.value("diamonds"));
            const QString title = QStringLiteral("余额：%1").arg(chargeDiamo_);
            if (money_)
                money_->setTitle(title);
            if (chargeLabel_)
                chargeLabel_->setText(title);
            placeBalanceControls(5);
            hooks_.chatList()->reloadData();
            HUDHelper::showSuccess(QStringLiteral("购买成功"));
        },
        [](const kit::HttpError&) { HUDHelper::showError(QStringLiteral("购买失败")); }, this);
}

void KTRoomGiftPanel::cancelClick()
{
    if (buyBgView_) {
        buyBgView_->removeFromSuperview();
        // deleteLater frees the view once the current event is handled, after it is already off
        // screen.
        buyBgView_->deleteLater();
    }
    buyBgView_ = nullptr;
}

// ---- sending -------------------------------------------------------------------------

void KTRoomGiftPanel::songchusongchu()
{
    // Types 3 and 1 get an error HUD, type 2 sends, and any other type, including 0 for no
    // account, does nothing.
    switch (accountType()) {
    case 3:
        HUDHelper::showError(QStringLiteral("请先绑定手机"));
        break;
    case 1:
        HUDHelper::showError(QStringLiteral("游客不能发送礼物"));
        break;
    case 2:
        sendGift();
        break;
    default:
        break;
    }
}

void KTRoomGiftPanel::sendGift()
{
    if (!selectedButton_)
        return;
    // A tag outside 0-11 or an empty send hook sends nothing.
    const auto g = KTGiftCatalogue::giftForTag(selectedButton_->tag());
    if (g && hooks_.send)
        hooks_.send(*g);
}

// The reply object is not read; both refusals show the same one-button alert.
void KTRoomGiftPanel::YouKe(const QJsonObject&) { showRefusal(QStringLiteral("亲，游客不能发送礼物哦")); }

void KTRoomGiftPanel::zhuanshiEnough(const QJsonObject&)
{
    showRefusal(QStringLiteral("亲！你的钻石不够了哟，请及时购买。"));
}

void KTRoomGiftPanel::showRefusal(const QString& text)
{
    // The alert is handed to hooks_.showAlert to be presented.
    auto* alert = new kit::AlertController(QStringLiteral("温馨提示"), text, kit::AlertController::Style::Alert);
    alert->addAction(QStringLiteral("返回"), kit::AlertAction::Style::Cancel);
    hooks_.showAlert(alert);
}
