/*
 * Builds the first password-change step from a phone field, a countdown button that sends an SMS
 * code, a code field and a next button, placed at fixed offsets and stretched to the screen width.
 * Sending, storing and checking the code all go through verification_, always paired with the
 * phone field's current text. Because of that pairing, the number present when next is tapped must
 * match the number the code was sent for. A tap anywhere on the view ends editing.
 */
#include "account/settings/KTXiuGaiViewController.h"

#include "account/forms/KTAccountForm.h"
#include "account/settings/KTChangeController.h"
#include "account/forms/ValidateTools.h"
#include "common/helpers/HUDHelper.h"
#include "common/account/KTAccountTool.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/view/TapRecognizer.h"

KTXiuGaiViewController::KTXiuGaiViewController(QObject* parent) : kit::ViewController(parent) {}

void KTXiuGaiViewController::viewDidLoad()
{
    setTitle(QStringLiteral("修改密码"));
    view()->setBackgroundColor(Qt::white);
    // Any tap on the view runs tap(), which puts the keyboard away.
    new kit::TapRecognizer(view(), [this](const QPointF&) { tap(); });
    phoneText();
}

void KTXiuGaiViewController::phoneText()
{
    // Frames follow the main screen width: with w = 375 the phone field is 335 wide, and the code
    // field is 205 wide, starting at x 150 beside the 120-wide button.
    const double w = kit::Screen::mainSize().width();

    auto* phone = KTAccountForm::roundedField(QStringLiteral("请输入你的手机号"), this);
    phone->setFrame(QRectF(20, 40, w - 40, 40));
    phone->setKeyboardType(kit::TextField::KeyboardType::NumberPad);
    view()->addSubview(phone);
    textField_ = phone;

    auto* button = KTAccountForm::codeButton(QStringLiteral("获取验证码"), 15);
    button->setFrame(QRectF(20, 100, 120, 40));
    // The countdown button reports taps to timerButtonDidClick through this delegate.
    button->setDelegate(this);
    view()->addSubview(button);
    codeButton_ = button;

    // The code field has neither placeholder nor delegate.
    auto* codeField = new kit::TextField;
    codeField->setBorderStyle(kit::TextField::BorderStyle::RoundedRect);
    codeField->setBackgroundColor(Qt::white);
    codeField->setFrame(QRectF(150, 100, w - 170, 40));
    view()->addSubview(codeField);
    codeTextField_ = codeField;

    auto* next = KTAccountForm::themeButton(QStringLiteral("下一步"));
    next->setFrame(QRectF(20, 170, w - 40, 40));
    next->addAction(this, kit::Control::TouchUpInside, [this](kit::Control*) { nextBtnClick(); });
    view()->addSubview(next);
    nextButton_ = next;
}

// Stores the code together with the phone number typed right now, so phoneText must already have
// built the field.
void KTXiuGaiViewController::setCode(const QString& code) { verification_.setCode(code, textField_->text()); }

void KTXiuGaiViewController::tap() { kit::TextField::endEditing(view()); }

bool KTXiuGaiViewController::textFieldShouldBeginEditing(kit::TextField* field)
{
    // Only the phone field is gated: with no stored account it refuses focus and prompts the user
    // to log in.
    if (field == textField_ && !KTAccountTool::account()) {
        HUDHelper::showError(QStringLiteral("请先登录"));
        return false;
    }
    return true;
}

bool KTXiuGaiViewController::textFieldShouldReturn(kit::TextField* field)
{
    field->resignFirstResponder();
    return true;
}

void KTXiuGaiViewController::timerButtonDidClick(JXTimerButton* button)
{
    // The number is checked before the countdown starts, so an invalid number neither starts the
    // timer nor sends a code.
    if (!ValidateTools::validateMobile(textField_->text())) {
        HUDHelper::showError(QStringLiteral("手机号码不存在"));
        return;
    }
    button->openCountdown();
    sendMsgCode();
}

void KTXiuGaiViewController::sendMsgCode() { verification_.send(textField_->text(), this); }

void KTXiuGaiViewController::nextBtnClick()
{
    // Next goes on only when the typed code matches what verification_ holds for the typed number;
    // the same number and code are then handed to KTChangeController.
    if (!verification_.matches(codeTextField_->text(), textField_->text())) {
        HUDHelper::showError(QStringLiteral("短信验证码输入有误"));
        return;
    }
    auto change = std::make_unique<KTChangeController>();
    change->setPhone(textField_->text());
    change->setSmsCode(codeTextField_->text());
    KTAccountForm::presentInNavigation(this, std::move(change));
}
