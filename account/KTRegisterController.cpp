/*
 * The first registration step gathers a phone number, a picture code checked against the code
 * view, and an SMS code. The timer button's delegate callback sends the SMS only after the number
 * validates and the picture code matches, starting the countdown first; verification_ holds what
 * was sent. "下一步" passes only when verification_ matches the typed SMS code with the number now in
 * the field. It then presents KTPwdController in its own navigation controller with that number.
 */
#include "account/KTRegisterController.h"

#include "account/KTAccountForm.h"
#include "account/KTPwdController.h"
#include "account/ValidateTools.h"
#include "common/HUDHelper.h"
#include "common/JXBarButtonItem.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TapRecognizer.h"

KTRegisterController::KTRegisterController(QObject* parent) : kit::ViewController(parent) {}

void KTRegisterController::viewDidLoad()
{
    // setupView creates hintLabel_ and the accessors create the rest. layout reads all these
    // members directly, so it must come last.
    setupBack();
    setupView();
    setupViewTextField();
    loginButton();
    layout();
    connect(view(), &kit::View::frameChanged, this, &KTRegisterController::layout);
}

void KTRegisterController::viewWillAppear(bool) { kit::Analytics::beginPageView(QString::fromLatin1(kPageName)); }
void KTRegisterController::viewWillDisappear(bool) { kit::Analytics::endPageView(QString::fromLatin1(kPageName)); }

void KTRegisterController::setupBack()
{
    navigationItem()->setLeftBarButtonItem(JXBarButtonItem::itemWithImageName(
        QStringLiteral("navigative_back"), QStringLiteral("navigative_back"), this, [this] { back(); }));
}

void KTRegisterController::setupView()
{
    setTitle(QStringLiteral("注册"));
    view()->setBackgroundColor(KTAccountForm::background());
    new kit::TapRecognizer(view(), [this](const QPointF&) { tapClick(); });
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
    if (!photoTextField_) {
        auto* f = KTAccountForm::roundedField(QStringLiteral("输入手机号"), this);
        f->setKeyboardType(kit::TextField::KeyboardType::NumberPad);
        view()->addSubview(f);
        photoTextField_ = f;
    }
    return photoTextField_;
}

kit::TextField* KTRegisterController::codeTextField()
{
    if (!codeTextField_) {
        codeTextField_ = KTAccountForm::roundedField(QStringLiteral("图片验证码"), this);
        view()->addSubview(codeTextField_);
    }
    return codeTextField_;
}

PooCodeView* KTRegisterController::codeView()
{
    if (!codeView_) {
        // Its changeString() is the text the picture-code field must equal.
        codeView_ = new PooCodeView;
        view()->addSubview(codeView_);
    }
    return codeView_;
}

kit::TextField* KTRegisterController::msgTextField()
{
    if (!msgTextField_) {
        msgTextField_ = KTAccountForm::roundedField(QStringLiteral("短信验证码"), this);
        view()->addSubview(msgTextField_);
    }
    return msgTextField_;
}

JXTimerButton* KTRegisterController::timeButton()
{
    if (!timeButton_) {
        auto* b = KTAccountForm::codeButton(QStringLiteral("发送短信验证码"), 13);
        b->setDelegate(this);
        view()->addSubview(b);
        timeButton_ = b;
    }
    return timeButton_;
}

kit::Button* KTRegisterController::loginButton()
{
    if (!loginButton_) {
        auto* b = KTAccountForm::mainButton(QStringLiteral("下一步"));
        b->addAction(this, kit::Control::TouchUpInside, [this](kit::Control*) { loginBtnClick(); });
        view()->addSubview(b);
        loginButton_ = b;
    }
    return loginButton_;
}

void KTRegisterController::layout()
{
    const double w = view()->bounds().width();
    hintLabel_->setFrame(QRectF(20, 20, qMax(0.0, w - 40), 20));
    photoTextField_->setFrame(QRectF(20, 60, qMax(0.0, w - 40), 40));
    // At width 375, hint and phone span x 20 to 355. The picture-code and SMS fields span 20 to
    // 245, each followed 10 later by a 100-wide companion ending at 355. Rows sit at y 20, 60, 120
    // and 180, and the button at 250.
    const QRectF code(20, 120, qMax(0.0, w - 150), 40);
    codeTextField_->setFrame(code);
    codeView_->setFrame(QRectF(code.right() + 10, code.top(), 100, 40));
    const QRectF msg(20, code.bottom() + 20, qMax(0.0, w - 150), 40);
    msgTextField_->setFrame(msg);
    timeButton_->setFrame(QRectF(msg.right() + 10, msg.top(), 100, 40));
    loginButton_->setFrame(QRectF(20, msg.bottom() + 30, qMax(0.0, w - 40), 40));
}

void KTRegisterController::back() { dismissViewController(true); }

void KTRegisterController::tapClick() { kit::TextField::endEditing(view()); }

bool KTRegisterController::textFieldShouldReturn(kit::TextField* field)
{
    field->resignFirstResponder();
    return true;
}

// Records the code against the number currently in the phone field.
void KTRegisterController::setCode(const QString& code) { verification_.setCode(code, photoTextField()->text()); }

void KTRegisterController::timerButtonDidClick(JXTimerButton*)
{
    // Both checks must pass before the countdown starts, so a wrong number or picture code never
    // triggers a send.
    if (!ValidateTools::validateMobile(photoTextField()->text())) {
        HUDHelper::showError(QStringLiteral("手机号码不存在"));
        return;
    }
    // This is an exact, case-sensitive string comparison.
    if (codeTextField()->text() != codeView()->changeString()) {
        HUDHelper::showError(QStringLiteral("验证码错误"));
        return;
    }
    // The countdown starts before the send request is made.
    timeButton()->openCountdown();
    sendMsgCode();
}

void KTRegisterController::sendMsgCode() { verification_.send(photoTextField()->text(), this); }

void KTRegisterController::loginBtnClick()
{
    // The SMS code is checked together with the number now in the phone field.
    if (!verification_.matches(msgTextField()->text(), photoTextField()->text())) {
        HUDHelper::showError(QStringLiteral("短信验证码输入有误"));
        return;
    }
    auto* pwd = new KTPwdController;
    // The second step uses this number as the account name.
    pwd->setPhoneNum(photoTextField()->text());
    KTAccountForm::presentInNavigation(this, pwd);
}
