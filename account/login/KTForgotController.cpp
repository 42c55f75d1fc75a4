/*
 * Runs the first step of password recovery. A code is sent to a valid mobile number, and a
 * matching code passes the number and code on to the second step. Accessors build the phone field,
 * code field, countdown button and next button on first call. verification_ carries the code state
 * between sending, setCode and the final check.
 */
#include "account/login/KTForgotController.h"

#include "account/forms/KTAccountForm.h"
#include "account/login/KTForgotNextController.h"
#include "account/forms/ValidateTools.h"
#include "common/helpers/HUDHelper.h"

KTForgotController::KTForgotController(QObject* parent) : KTFormController(kPageName, parent) {}

void KTForgotController::viewDidLoad()
{
    setUpForm(QStringLiteral("找回密码"), Qt::white);
    addBackItem();
    // Each accessor runs here, before followLayout, because layout uses the members without null
    // checks.
    phoneTextField();
    pwdTextField();
    timeButton();
    loginButton();
    followLayout();
}

kit::TextField* KTForgotController::phoneTextField()
{
    if (!phoneTextField_)
        formField(phoneTextField_, QStringLiteral("请输入您的手机号"))
            ->setKeyboardType(kit::TextField::KeyboardType::NumberPad);
    return phoneTextField_;
}

kit::TextField* KTForgotController::pwdTextField()
{
    return formField(pwdTextField_, QStringLiteral("请输入手机验证码"));
}

JXTimerButton* KTForgotController::timeButton() { return formCodeButton(timeButton_, this); }

kit::Button* KTForgotController::loginButton()
{
    return formButton(loginButton_, QStringLiteral("下一步"), 5, [this] { loginBtnClick(); });
}

void KTForgotController::layout()
{
    // Example with width 375: the phone field is 335 wide at y 40, and the code field runs from x
    // 130 to 355. The countdown button sits at x 20, is 100 wide and ends 10 left of the code
    // field. The next button is 315 wide at y 170.
    const double w = view()->bounds().width();
    phoneTextField_->setFrame(QRectF(20, 40, qMax(0.0, w - 40), 40));
    const QRectF code(130, 100, qMax(0.0, w - 150), 40);
    pwdTextField_->setFrame(code);
    timeButton_->setFrame(QRectF(20, code.top(), code.left() - 10 - 20, 40));
    loginButton_->setFrame(QRectF(30, code.bottom() + 30, qMax(0.0, w - 60), 40));
}

void KTForgotController::setCode(const QString& code) { verification_.setCode(code, phoneTextField()->text()); }

void KTForgotController::timerButtonDidClick(JXTimerButton*)
{
    if (!ValidateTools::validateMobile(phoneTextField()->text())) {
        HUDHelper::showError(QStringLiteral("手机号码不存在"));
        return;
    }
    // The countdown starts before the request and does not wait on its outcome.
    timeButton()->openCountdown();
    sendMsgCode();
}

void KTForgotController::sendMsgCode() { verification_.send(phoneTextField()->text(), this); }

void KTForgotController::loginBtnClick()
{
    kit::TextField::endEditing(view());
    // verification_ gets the typed code and the number now in the field. setCode gave it the
    // number that was in the field when the code was set.
    if (!verification_.matches(pwdTextField()->text(), phoneTextField()->text())) {
        HUDHelper::showError(QStringLiteral("验证码输入有误"));
        return;
    }
    auto next = std::make_unique<KTForgotNextController>();
    next->setPhone(phoneTextField()->text());
    next->setSmsCode(pwdTextField()->text());
    KTAccountForm::presentInNavigation(this, std::move(next));
}
