/*
 * The first password-recovery step collects a phone number and the SMS code sent to it. The timer
 * button's delegate callback validates the number, starts the countdown and asks verification_ to
 * send the code. setCode records a code against the number currently in the field. "下一步" accepts
 * the step only when verification_ matches the typed code with the current number. It then
 * presents KTForgotNextController in its own navigation controller, carrying that number.
 */
#include "account/KTForgotController.h"

#include "account/KTAccountForm.h"
#include "account/KTForgotNextController.h"
#include "account/ValidateTools.h"
#include "common/HUDHelper.h"
#include "common/JXBarButtonItem.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TapRecognizer.h"

KTForgotController::KTForgotController(QObject* parent) : kit::ViewController(parent) {}

void KTForgotController::viewDidLoad()
{
    setTitle(QStringLiteral("找回密码"));
    view()->setBackgroundColor(Qt::white);
    navigationItem()->setLeftBarButtonItem(JXBarButtonItem::itemWithImageName(
        QStringLiteral("navigative_back"), QStringLiteral("navigative_back"), this, [this] { back(); }));
    new kit::TapRecognizer(view(), [this](const QPointF&) { tapClick(); });
    phoneTextField();
    pwdTextField();
    timeButton();
    loginButton();
    layout();
    connect(view(), &kit::View::frameChanged, this, &KTForgotController::layout);
}

void KTForgotController::viewWillAppear(bool) { kit::Analytics::beginPageView(QString::fromLatin1(kPageName)); }
void KTForgotController::viewWillDisappear(bool) { kit::Analytics::endPageView(QString::fromLatin1(kPageName)); }

kit::TextField* KTForgotController::phoneTextField()
{
    if (!phoneTextField_) {
        phoneTextField_ = KTAccountForm::roundedField(QStringLiteral("请输入您的手机号"), this);
        view()->addSubview(phoneTextField_);
    }
    return phoneTextField_;
}

kit::TextField* KTForgotController::pwdTextField()
{
    if (!pwdTextField_) {
        pwdTextField_ = KTAccountForm::roundedField(QStringLiteral("请输入手机验证码"), this);
        view()->addSubview(pwdTextField_);
    }
    return pwdTextField_;
}

JXTimerButton* KTForgotController::timeButton()
{
    if (!timeButton_) {
        auto* b = KTAccountForm::codeButton(QStringLiteral("发送短信验证码"), 13);
        // Taps reach timerButtonDidClick through this delegate.
        b->setDelegate(this);
        view()->addSubview(b);
        timeButton_ = b;
    }
    return timeButton_;
}

kit::Button* KTForgotController::loginButton()
{
    if (!loginButton_) {
        auto* b = KTAccountForm::mainButton(QStringLiteral("下一步"));
        b->addAction(this, kit::Control::TouchUpInside, [this](kit::Control*) { loginBtnClick(); });
        view()->addSubview(b);
        loginButton_ = b;
    }
    return loginButton_;
}

void KTForgotController::layout()
{
    const double w = view()->bounds().width();
    phoneTextField_->setFrame(QRectF(20, 40, qMax(0.0, w - 40), 40));
    // The code field runs from x 130 to 20 short of the right edge. The timer button fills the
    // left side up to 10 before it, so its width is 130 - 10 - 20 = 100. At width 375 the field is
    // 225 wide, and the next button sits 30 below it at y 170 with 30 margins.
    const QRectF code(130, 100, qMax(0.0, w - 150), 40);
    pwdTextField_->setFrame(code);
    timeButton_->setFrame(QRectF(20, code.top(), code.left() - 10 - 20, 40));
    loginButton_->setFrame(QRectF(30, code.bottom() + 30, qMax(0.0, w - 60), 40));
}

void KTForgotController::back() { dismissViewController(true); }

void KTForgotController::tapClick() { kit::TextField::endEditing(view()); }

bool KTForgotController::textFieldShouldReturn(kit::TextField* field)
{
    field->resignFirstResponder();
    return true;
}

void KTForgotController::setCode(const QString& code) { verification_.setCode(code, phoneTextField()->text()); }

void KTForgotController::timerButtonDidClick(JXTimerButton*)
{
    // An invalid number shows an error without starting the countdown or sending anything.
    if (!ValidateTools::validateMobile(phoneTextField()->text())) {
        HUDHelper::showError(QStringLiteral("手机号码不存在"));
        return;
    }
    timeButton()->openCountdown();
    sendMsgCode();
}

void KTForgotController::sendMsgCode() { verification_.send(phoneTextField()->text(), this); }

void KTForgotController::loginBtnClick()
{
    kit::TextField::endEditing(view());
    // The check pairs the typed code with the number now in the field; verification_ decides what
    // counts as a match for that pair.
    if (!verification_.matches(pwdTextField()->text(), phoneTextField()->text())) {
        HUDHelper::showError(QStringLiteral("验证码输入有误"));
        return;
    }
    auto* next = new KTForgotNextController;
    // The second step sends this number, not the code.
    next->setPhone(phoneTextField()->text());
    KTAccountForm::presentInNavigation(this, next);
}
