/*
 * Runs the first step of registration: it builds the hint, the phone, picture-code and SMS-code
 * fields, the countdown button and "下一步", lays them out in fixed rows, and hands the number and
 * SMS code to the password step. The timer button's delegate callback checks the number format and
 * the picture code, then starts the countdown and asks verification_ to send the SMS. The "下一步"
 * action asks verification_ whether the typed code fits the number. layout() reads the stored
 * pointers directly, so viewDidLoad must create every widget before it runs.
 */
#include "account/login/KTRegisterController.h"

#include "account/forms/KTAccountForm.h"
#include "account/login/KTPwdController.h"
#include "account/forms/ValidateTools.h"
#include "common/helpers/HUDHelper.h"
#include "platform/ui/graphics/Font.h"

KTRegisterController::KTRegisterController(QObject* parent) : KTFormController(kPageName, parent) {}

void KTRegisterController::viewDidLoad()
{
    setupBack();
    setupView();
    setupViewTextField();
    // Called only to create the button: layout() dereferences loginButton_ without a check.
    loginButton();
    followLayout();
}

void KTRegisterController::setupBack() { addBackItem(); }

void KTRegisterController::setupView()
{
    setUpForm(QStringLiteral("注册"), KTAccountForm::background());
    auto* hint = new kit::Label(QStringLiteral("输入手机号，获取免费验证短信"));
    hint->setFont(kit::Font::system(16));
    hint->setTextColor(QColor(170, 170, 170));
    hint->setTextAlignment(Qt::AlignLeft);
    view()->addSubview(hint);
    hintLabel_ = hint;
}

void KTRegisterController::setupViewTextField()
{
    photoTextField();
    codeTextField();
    codeView();
    msgTextField();
    timeButton();
}

kit::TextField* KTRegisterController::photoTextField()
{
    // Guarded so the number-pad keyboard is set only on the call that makes the field; later calls
    // just return it.
    if (!photoTextField_)
        formField(photoTextField_, QStringLiteral("输入手机号"))
            ->setKeyboardType(kit::TextField::KeyboardType::NumberPad);
    return photoTextField_;
}

kit::TextField* KTRegisterController::codeTextField()
{
    return formField(codeTextField_, QStringLiteral("图片验证码"));
}

PooCodeView* KTRegisterController::codeView()
{
    if (!codeView_) {
        codeView_ = new PooCodeView;
        view()->addSubview(codeView_);
    }
    return codeView_;
}

kit::TextField* KTRegisterController::msgTextField()
{
    return formField(msgTextField_, QStringLiteral("短信验证码"));
}

JXTimerButton* KTRegisterController::timeButton() { return formCodeButton(timeButton_, this); }

kit::Button* KTRegisterController::loginButton()
{
    return formButton(loginButton_, QStringLiteral("下一步"), 5, [this] { loginBtnClick(); });
}

void KTRegisterController::layout()
{
    const double w = view()->bounds().width();
    hintLabel_->setFrame(QRectF(20, 20, qMax(0.0, w - 40), 20));
    photoTextField_->setFrame(QRectF(20, 60, qMax(0.0, w - 40), 40));
    // Rows that share a line with a 100-wide control leave w − 150 for the field (20 margin, 10
    // gap, 100, 20 margin). For w = 375 the field spans 20–245 and the picture 255–355; the SMS
    // row starts at 180 and the button at 250. qMax keeps widths at zero on very narrow views.
    const QRectF code(20, 120, qMax(0.0, w - 150), 40);
    codeTextField_->setFrame(code);
    codeView_->setFrame(QRectF(code.right() + 10, code.top(), 100, 40));
    const QRectF msg(20, code.bottom() + 20, qMax(0.0, w - 150), 40);
    msgTextField_->setFrame(msg);
    timeButton_->setFrame(QRectF(msg.right() + 10, msg.top(), 100, 40));
    loginButton_->setFrame(QRectF(20, msg.bottom() + 30, qMax(0.0, w - 40), 40));
}

// The code is handed over together with the number typed at this moment.
void KTRegisterController::setCode(const QString& code) { verification_.setCode(code, photoTextField()->text()); }

void KTRegisterController::timerButtonDidClick(JXTimerButton*)
{
    // The checks run in order, number format and then picture code, and the countdown starts only
    // when both pass, so a rejected tap does not start it.
    if (!ValidateTools::validateMobile(photoTextField()->text())) {
        HUDHelper::showError(QStringLiteral("手机号码不存在"));
        return;
    }
    // Compared exactly, with no trimming or case folding, against codeView's changeString().
    if (codeTextField()->text() != codeView()->changeString()) {
        HUDHelper::showError(QStringLiteral("验证码错误"));
        return;
    }
    timeButton()->openCountdown();
    sendMsgCode();
}

void KTRegisterController::sendMsgCode() { verification_.send(photoTextField()->text(), this); }

void KTRegisterController::loginBtnClick()
{
    // The SMS code is checked together with whatever number is in the field now, not a number
    // saved at send time.
    if (!verification_.matches(msgTextField()->text(), photoTextField()->text())) {
        HUDHelper::showError(QStringLiteral("短信验证码输入有误"));
        return;
    }
    // The next step gets the number and code as typed. KTAccountForm::presentInNavigation takes
    // the controller by unique_ptr, so it owns it from here.
    auto pwd = std::make_unique<KTPwdController>();
    pwd->setPhoneNum(photoTextField()->text());
    pwd->setSmsCode(msgTextField()->text());
    KTAccountForm::presentInNavigation(this, std::move(pwd));
}
