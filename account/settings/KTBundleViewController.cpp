/*
 * Builds the phone-binding form by hand with absolute frames taken from the screen width. The
 * country button opens a picker that reports back through coutryTableVieWDidSelectCell, which
 * updates both the button title and the dial-code label. "发验证码" checks login and the number,
 * starts the button's countdown and has verification_ send an SMS. "绑定" asks verification_ whether
 * the typed code matches the current phone number, then returns to the navigation root.
 * verification_ is the state shared by setCode, sendMsgCode and bind.
 */
#include "account/settings/KTBundleViewController.h"

#include "account/forms/KTAccountForm.h"
#include "account/login/KTPwdController.h"
#include "account/forms/ValidateTools.h"
#include "common/helpers/HUDHelper.h"
#include "common/account/KTAccountTool.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/graphics/Screen.h"

namespace {

// A transparent box with a light gray 1-point border and 4-point rounded corners; clipping keeps
// its children inside the corners.
kit::View* box(const QRectF& frame)
{
    auto* v = new kit::View;
    v->setFrame(frame);
    v->setBackgroundColor(Qt::transparent);
    v->setBorderWidth(1);
    v->setBorderColor(QColor(233, 233, 233));
    v->setCornerRadius(4);
    v->setClipsToBounds(true);
    return v;
}

// A white rounded text field placed straight onto the view.
kit::TextField* borderedField(const QRectF& frame)
{
    auto* f = new kit::TextField;
    f->setBorderStyle(kit::TextField::BorderStyle::RoundedRect);
    f->setBackgroundColor(Qt::white);
    f->setFrame(frame);
    return f;
}

} // namespace

KTBundleViewController::KTBundleViewController(QObject* parent) : kit::ViewController(parent) {}

void KTBundleViewController::viewDidLoad()
{
    setTitle(QStringLiteral("绑定手机号"));
    setUPChushiHua();
}

void KTBundleViewController::setUPChushiHua()
{
    // Every frame hangs off w. On a 375-point screen the phone field spans x 100 to 275, the send
    // button x 285 to 365, and the country button x 195 to 365.
    const double w = kit::Screen::mainSize().width();
    view()->setBackgroundColor(Qt::white);

    KTAccountForm::addBindingHint(view());

    kit::View* countryBox = box(QRectF(10, 80, w - 20, 40));
    view()->addSubview(countryBox);
    auto* caption = new kit::Label(QStringLiteral("国家地区"));
    caption->setFrame(QRectF(10, 0, 100, 38));
    countryBox->addSubview(caption);
    auto* country = new kit::Button(kit::Button::Type::Custom);
    country->setTitle(QStringLiteral("中国大陆+86"));
    country->setTitleColor(Qt::black);
    country->setContentHorizontalAlignment(kit::Button::HorizontalAlignment::Right);
    country->setFrame(QRectF(w - 180, 0, 170, 38));
    country->addAction(this, kit::Control::TouchUpInside, [this](kit::Control*) { Country(); });
    countryBox->addSubview(country);
    countryButton_ = country;

    kit::View* codeBox = box(QRectF(10, 140, 80, 40));
    view()->addSubview(codeBox);
    auto* dial = new kit::Label(QStringLiteral("+86"));
    dial->setBackgroundColor(Qt::white);
    dial->setTextAlignment(Qt::AlignCenter);
    dial->setFrame(QRectF(4, 4, 70, 30));
    codeBox->addSubview(dial);
    // The "+86" label is kept so a picked country can replace its code.
    countryText_ = dial;

    phoneTextField_ = borderedField(QRectF(100, 140, w - 200, 40));
    phoneTextField_->setKeyboardType(kit::TextField::KeyboardType::NumberPad);
    view()->addSubview(phoneTextField_);

    auto* send = KTAccountForm::codeButton(QStringLiteral("发验证码"), 15);
    send->setFrame(QRectF(w - 90, 140, 80, 40));
    send->addAction(this, kit::Control::TouchUpInside, [this](kit::Control*) { yanzhengma(); });
    view()->addSubview(send);
    sendCodeBtn_ = send;

    kit::View* captionBox = box(QRectF(10, 190, 80, 40));
    view()->addSubview(captionBox);
    auto* codeCaption = new kit::Label(QStringLiteral("验证码"));
    codeCaption->setTextAlignment(Qt::AlignCenter);
    codeCaption->setFrame(QRectF(1, 1, 78, 38));
    captionBox->addSubview(codeCaption);

    codeTextField_ = borderedField(QRectF(100, 190, w - 110, 40));
    view()->addSubview(codeTextField_);

    auto* bindButton = KTAccountForm::themeButton(QStringLiteral("绑定"));
    bindButton->setFrame(QRectF(10, 250, w - 20, 40));
    bindButton->addAction(this, kit::Control::TouchUpInside, [this](kit::Control*) { bind(); });
    view()->addSubview(bindButton);
    bindButton_ = bindButton;
}

// The code is stored together with the number in the phone field right now, so bind later checks
// both.
void KTBundleViewController::setCode(const QString& code) { verification_.setCode(code, phoneTextField_->text()); }

// The picker gets this screen as its delegate; without a navigation controller it is simply
// destroyed.
void KTBundleViewController::Country()
{
    auto picker = std::make_unique<CountryTableViewController>();
    picker->setCoturyDelegate(this);
    if (auto* nav = navigationController())
        nav->push(std::move(picker), false);
}

// Login is checked before the number, and the countdown starts only after both checks pass, so a
// rejected tap leaves the button usable.
void KTBundleViewController::yanzhengma()
{
    if (!KTAccountTool::account()) {
        HUDHelper::showError(QStringLiteral("请先登录"));
        return;
    }
    if (!ValidateTools::validateMobile(phoneTextField_->text())) {
        HUDHelper::showError(QStringLiteral("手机号码不存在"));
        return;
    }
    sendCodeBtn_->openCountdown();
    sendMsgCode();
}

void KTBundleViewController::sendMsgCode() { verification_.send(phoneTextField_->text(), this); }

// If the code does not match, an error is shown and the screen stays open.
void KTBundleViewController::bind()
{
    if (!verification_.matches(codeTextField_->text(), phoneTextField_->text())) {
        HUDHelper::showError(QStringLiteral("短信验证码输入有误"));
        return;
    }
    HUDHelper::showSuccess(QStringLiteral("绑定成功"));
    if (auto* nav = navigationController())
        nav->popToRootViewController(true);
}

// Delegates to KTPwdController's rule.
bool KTBundleViewController::checkPassWord(const QString& password) { return KTPwdController::checkPassWord(password); }

// The title becomes name followed by code, the same order as the default "中国大陆+86", and the side
// label shows the code alone.
void KTBundleViewController::coutryTableVieWDidSelectCell(CountryTableViewController*, const QString& code,
                                                          const QString& name)
{
    countryButton_->setTitle(name + code);
    countryText_->setText(code);
}
