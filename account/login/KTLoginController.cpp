/*
 * Builds and runs the login screen. Fields and buttons are made on first use, added to the view
 * and placed by layout on every frame change. They are checked before the account and the
 * password's MD5 are posted to the login endpoint. A 200 reply with a parseable account stores it,
 * closes the screen and broadcasts the login. The links open the forgot-password or register flow
 * in their own navigation. Social login goes through the share client and then a GET to the social
 * endpoint, ending the same way but without the broadcast.
 */
#include "account/login/KTLoginController.h"

#include "account/forms/KTAccountForm.h"
#include "account/login/KTLogiinModel.h"
#include "common/net/AppConfig.h"
#include "common/helpers/HUDHelper.h"
#include "common/widgets/JXBarButtonItem.h"
#include "common/net/JXHTTPTool.h"
#include "common/widgets/JXSearchBar.h"
#include "common/account/KTAccountTool.h"
#include "common/helpers/ScreenFactory.h"
#include "common/net/StringHash.h"
#include "common/helpers/XHImage.h"
#include "platform/core/time/Guard.h"
#include "platform/core/data/NotificationCenter.h"
#include "platform/services/Analytics.h"
#include "platform/services/ShareClient.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/NavigationItem.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/view/TapRecognizer.h"

#include <QJsonObject>

namespace {

// Shared style of the forgot-password and register links, so both read as grey 16-point text.
kit::Button* greyButton(const QString& title)
{
    auto* b = new kit::Button(kit::Button::Type::Custom);
    b->setTitle(title);
    b->setTitleColor(QColor(170, 170, 170));
    b->setFont(kit::Font::system(16));
    return b;
}

} // namespace

KTLoginController::KTLoginController(QObject* parent) : kit::ViewController(parent) {}

void KTLoginController::viewDidLoad()
{
    setupView();
    setupBack();
    // setupView does not build the register button, so it is made here. It must exist before
    // layout, which uses every member without a null check.
    registerButton();
    layout();
    // Re-runs layout whenever the view's frame changes.
    connect(view(), &kit::View::frameChanged, this, &KTLoginController::layout);
}

void KTLoginController::viewWillAppear(bool)
{
    // Begins the page-view span that viewWillDisappear ends under the same name.
    kit::Analytics::beginPageView(QString::fromLatin1(kPageName));
}

void KTLoginController::viewWillDisappear(bool)
{
    kit::Analytics::endPageView(QString::fromLatin1(kPageName));
}

void KTLoginController::setupView()
{
    view()->setBackgroundColor(QColor(243, 248, 252));
    setTitle(QStringLiteral("登录"));
    iconImageView();
    accountTextField();
    pwdTextField();
    loginButton();
    forgotButton();
    // A tap anywhere on the screen ends editing in any field.
    new kit::TapRecognizer(view(), [this](const QPointF&) { tapClick(); });
}

void KTLoginController::setupBack()
{
    navigationItem()->setLeftBarButtonItem(JXBarButtonItem::itemWithImageName(
        QStringLiteral("navigative_back"), QStringLiteral("navigative_back"), this, [this] { back(); }));
}

kit::ImageView* KTLoginController::iconImageView()
{
    if (!iconImageView_) {
        auto* v = new kit::ImageView(kit::Image::named(QStringLiteral("personal_login")));
        view()->addSubview(v);
        iconImageView_ = v;
    }
    return iconImageView_;
}

JXSearchBar* KTLoginController::accountTextField()
{
    if (!accountTextField_) {
        auto* f = new JXSearchBar;
        f->setPlaceholder(QStringLiteral("请输入手机号"));
        f->setIconName(QStringLiteral("personal_account"));
        f->setBackgroundColor(Qt::white);
        f->setDelegate(this);
        view()->addSubview(f);
        accountTextField_ = f;
    }
    return accountTextField_;
}

JXSearchBar* KTLoginController::pwdTextField()
{
    if (!pwdTextField_) {
        auto* f = new JXSearchBar;
        f->setPlaceholder(QStringLiteral("密码"));
        f->setIconName(QStringLiteral("personal_pwd"));
        f->setSecureTextEntry(true);
        f->setBackgroundColor(Qt::white);
        f->setDelegate(this);
        view()->addSubview(f);
        pwdTextField_ = f;

        // The separator is made together with the password field, so calling pwdTextField is what
        // makes separator_ exist for layout.
        auto* line = new kit::View;
        QColor c(170, 170, 170);
        c.setAlphaF(0.2);
        line->setBackgroundColor(c);
        view()->addSubview(line);
        separator_ = line;
    }
    return pwdTextField_;
}

kit::Button* KTLoginController::loginButton()
{
    if (!loginButton_) {
        auto* b = new kit::Button(kit::Button::Type::Custom);
        b->setTitle(QStringLiteral("登录"));
        b->setTitleColor(Qt::white);
        b->setFont(kit::Font::system(16));
        b->setBackgroundImage(XHImage::resizedImage(QStringLiteral("nav")));
        b->setCornerRadius(5);
        b->setClipsToBounds(true);
        b->addAction(this, kit::Control::TouchUpInside, [this](kit::Control*) { loginBtnClick(); });
        view()->addSubview(b);
        loginButton_ = b;
    }
    return loginButton_;
}

kit::Button* KTLoginController::forgotButton()
{
    if (!forgotButton_) {
        auto* b = greyButton(QStringLiteral("忘记密码？"));
        b->addAction(this, kit::Control::TouchUpInside, [this](kit::Control*) { forgotBtnClick(); });
        view()->addSubview(b);
        forgotButton_ = b;
    }
    return forgotButton_;
}

kit::Button* KTLoginController::registerButton()
{
    if (!registerButton_) {
        auto* b = greyButton(QStringLiteral("立即注册"));
        b->addAction(this, kit::Control::TouchUpInside, [this](kit::Control*) { registerButtonClick(); });
        view()->addSubview(b);
        registerButton_ = b;
    }
    return registerButton_;
}

void KTLoginController::layout()
{
    // When the view has no width yet, the screen's width is used.
    double w = view()->bounds().width();
    if (w <= 0)
        w = kit::Screen::mainSize().width();
    // Example with width 375: the logo is a 60 square at x 157.5, y 30. The account field runs
    // from y 100 to 150, the separator sits at 150 and the password field runs from 149 to 199.
    // The login button runs from 229 to 269 and is 315 wide. Forgot sits at x 30 and register at x
    // 265, both from y 279.
    const QRectF logo(w / 2 - 30, 60 - 30, 60, 60);
    iconImageView_->setFrame(logo);
    const QRectF account(0, logo.bottom() + 10, w, 50);
    accountTextField_->setFrame(account);
    separator_->setFrame(QRectF(0, account.bottom(), w, 1));
    // The password field starts 1 point above the account field's bottom, so the one-point
    // separator lies on its top edge.
    const QRectF password(0, account.bottom() - 1, w, 50);
    pwdTextField_->setFrame(password);
    // The separator stays visible over the password field's top edge.
    view()->bringSubviewToFront(separator_);
    const QRectF login(30, password.bottom() + 30, qMax(0.0, w - 60), 40);
    loginButton_->setFrame(login);
    forgotButton_->setFrame(QRectF(30, login.bottom() + 10, 100, 40));
    registerButton_->setFrame(QRectF(w - 30 - 80, login.bottom() + 10, 80, 40));
    // The social elements hang from the bottom. With height 667, the line sits at y 566, its
    // caption spans 554 to 579 across it, and the button row spans 587 to 647.
    const double h = view()->bounds().height() > 0 ? view()->bounds().height() : kit::Screen::mainSize().height();
    if (otherLine_) {
        const QRectF line(30, h - 100 - 1, qMax(0.0, w - 60), 1);
        otherLine_->setFrame(line);
        otherLabel_->setFrame(QRectF(w / 2 - 60, line.top() - 12, 120, 25));
    }
    if (otherLoginView_)
        otherLoginView_->setFrame(QRectF(30, h - 20 - 60, qMax(0.0, w - 60), 60));
}

void KTLoginController::ohterAccountLogin()
{
    // Returns early once the caption exists, so repeated calls add no second line or caption.
    if (otherLabel_)
        return;
    auto* line = new kit::View;
    line->setBackgroundColor(QColor(170, 170, 170));
    view()->addSubview(line);
    otherLine_ = line;
    auto* label = new kit::Label(QStringLiteral("其他登录方式"));
    label->setFont(kit::Font::system(16));
    label->setTextColor(QColor(170, 170, 170));
    label->setTextAlignment(Qt::AlignCenter);
    // The caption's background matches the screen's, and it is added after the line, so it hides
    // the middle of the line behind its text.
    label->setBackgroundColor(QColor(243, 248, 252));
    view()->addSubview(label);
    otherLabel_ = label;
    layout();
}

void KTLoginController::setupOtherLogin()
{
    // Returns early once built. Layout is re-run so the row gets its frame at once.
    if (otherLoginView_)
        return;
    auto* row = new KTOtherLoginView;
    row->setBackgroundColor(QColor(243, 248, 252));
    row->setDelegate(this);
    view()->addSubview(row);
    otherLoginView_ = row;
    layout();
}

void KTLoginController::otherLoginViewDidselectType(KTOtherLoginView*, int type)
{
    // The numbers are the button tags set by KTOtherLoginView; any other value does nothing.
    switch (type) {
    case 0: weiboLogin(); break;
    case 1: weixinLogin(); break;
    case 2: qqLogin(); break;
    default: break;
    }
}

void KTLoginController::weiboLogin() { platformLogin(QStringLiteral("sina")); }
void KTLoginController::weixinLogin() { platformLogin(QStringLiteral("wxsession")); }
void KTLoginController::qqLogin() { platformLogin(QStringLiteral("qq")); }

void KTLoginController::platformLogin(const QString& platformName)
{
    kit::ShareClient::login(platformName, this, [this, platformName](int responseCode) {
        // Nothing happens unless the platform login succeeds and yields a social account.
        if (responseCode != kit::ShareClient::kLoginSuccess)
            return;
        const auto social = kit::ShareClient::socialAccount(platformName);
        if (!social)
            return;
        // loginflag and gender are fixed. Each profile field is sent only when it is not empty.
        QVariantMap params{{QStringLiteral("loginflag"), QStringLiteral("3")}, {QStringLiteral("gender"), QStringLiteral("1")}};
        if (!social->usid.isEmpty())
            params.insert(QStringLiteral("openid"), social->usid);
        if (!social->userName.isEmpty())
            params.insert(QStringLiteral("nickname"), social->userName);
        if (!social->iconURL.isEmpty())
            params.insert(QStringLiteral("headimage"), social->iconURL);
        // The platform's token, so the server can have the identity vouched
        // for rather than trust a bare user id.
        if (!social->accessToken.isEmpty())
            params.insert(QStringLiteral("platformtoken"), social->accessToken);
        // The reply handler captures only close, not this.
        auto close = kit::guard(this, [this] { dismissViewController(true); });
        JXHTTPTool::GET(AppConfig::apiBaseUrl() + QLatin1String(kSocialLoginPath), params, nullptr,
                        [close](const QJsonValue& reply) {
                            // Anything but a 200 reply with a parseable result ends silently: no
                            // message, and the screen stays open.
                            const auto account = JXHTTPTool::replyCode(reply) == 200
                                                     ? KTAccount::accountFromResult(reply.toObject().value("result"))
                                                     : std::nullopt;
                            if (!account)
                                return;
                            KTAccountTool::saveAccount(*account);
                            close();
                        },
                        nullptr);
    });
}

void KTLoginController::back() { dismissViewController(true); }

void KTLoginController::tapClick() { kit::TextField::endEditing(view()); }

bool KTLoginController::textFieldShouldReturn(kit::TextField* textField)
{
    // Return only ends editing of that field; focus does not move to the next one.
    textField->resignFirstResponder();
    return true;
}

void KTLoginController::loginBtnClick()
{
    kit::TextField::endEditing(view());
    // Checks run in order, account then password. Text of only spaces counts as filled, since only
    // emptiness is tested.
    if (accountTextField()->text().isEmpty()) {
        HUDHelper::showError(QStringLiteral("请输入账号"));
        return;
    }
    if (pwdTextField()->text().isEmpty()) {
        HUDHelper::showError(QStringLiteral("请输入密码"));
        return;
    }
    loginAccount();
}

void KTLoginController::loginAccount()
{
    KTLogiinModel model;
    // Only the MD5 of the password is sent; the account goes as typed.
    model.userpwd = StringHash::md5String(pwdTextField()->text());
    model.username = accountTextField()->text();
    const QVariantMap params = kit::Mapper::toJson(model).toVariantMap();

    // Storing a returned account does not depend on the screen: a reply that
    // comes after the screen has gone still replaces the stored account.
    auto close = kit::guard(this, [this] { dismissViewController(true); });
    // A transport error shows the same failure message as an account that does not parse.
    JXHTTPTool::POST(
        AppConfig::apiBaseUrl() + QLatin1String(kLoginPath), params, nullptr,
        [close](const QJsonValue& reply) {
            const qint64 code = JXHTTPTool::replyCode(reply);
            // -129 is the wrong account or password case, per its message. Other codes besides 200
            // end with no message.
            if (code == -129) {
                HUDHelper::showError(QStringLiteral("账号或密码有误"));
                return;
            }
            if (code != 200)
                return;
            // A 200 reply whose result does not parse into an account is treated as a failed
            // login.
            const auto account = KTAccount::accountFromResult(reply.toObject().value("result"));
            if (!account) {
                HUDHelper::showError(QStringLiteral("登录失败"));
                return;
            }
            // Saving comes before the broadcast, so a listener that reads the stored account on
            // LOGINSUCCESS finds the new one.
            KTAccountTool::saveAccount(*account);
            close();
            kit::NotificationCenter::defaultCenter().post(QStringLiteral("LOGINSUCCESS"));
        },
        [](const kit::HttpError&) { HUDHelper::showError(QStringLiteral("登录失败")); });
}

void KTLoginController::presentInNavigation(ScreenFactory::Screen screen)
{
    // If ScreenFactory returns no controller for the screen, nothing is presented. Otherwise
    // ownership of the root passes to KTAccountForm.
    if (std::unique_ptr<kit::ViewController> root = ScreenFactory::create(screen))
        KTAccountForm::presentInNavigation(this, std::move(root));
}

void KTLoginController::forgotBtnClick() { presentInNavigation(ScreenFactory::Screen::Forgot); }

void KTLoginController::registerButtonClick() { presentInNavigation(ScreenFactory::Screen::Register); }
