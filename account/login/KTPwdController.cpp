/*
 * Runs the registration step that follows phone verification: a nickname, a password typed twice
 * and a register button. The nickname is cut to a length limit as it is typed. The password must
 * pass a format rule and match its repeat. Then the token, phone number, password MD5, nickname
 * and SMS code are posted, and success closes both steps.
 */
#include "account/login/KTPwdController.h"

#include "account/forms/KTAccountForm.h"
#include "account/login/KTRegisterModel.h"
#include "common/helpers/HUDHelper.h"
#include "common/net/StringHash.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

KTPwdController::KTPwdController(QObject* parent) : KTFormController(kPageName, parent) {}

void KTPwdController::viewDidLoad()
{
    setupBack();
    setupView();
    followLayout();
}

void KTPwdController::setupBack() { addBackItem(); }

void KTPwdController::setupView()
{
    setUpForm(QStringLiteral("注册"), KTAccountForm::background());
    nickNameTextField();
    pwdTextField();
    rePwdTextField();
    loginButton();
}

kit::TextField* KTPwdController::nickNameTextField()
{
    if (!nickNameTextField_) {
        formField(nickNameTextField_, QStringLiteral("用户昵称"))
            ->addAction(this, kit::Control::EditingChanged, [this](kit::Control*) { textFieldEditChanged(); });
    }
    return nickNameTextField_;
}

kit::TextField* KTPwdController::pwdTextField()
{
    return formField(pwdTextField_, QStringLiteral("请输入密码"), true);
}

kit::TextField* KTPwdController::rePwdTextField()
{
    return formField(rePwdTextField_, QStringLiteral("再次输入密码"), true);
}

kit::Button* KTPwdController::loginButton()
{
    return formButton(loginButton_, QStringLiteral("注册"), 0, [this] { loginBtnClick(); });
}

void KTPwdController::layout()
{
    // Example with width 375: four 315-wide controls at x 30, at y 50, 110, 170 and 250.
    const double inner = qMax(0.0, view()->bounds().width() - 60);
    nickNameTextField_->setFrame(QRectF(30, 50, inner, 40));
    pwdTextField_->setFrame(QRectF(30, 110, inner, 40));
    rePwdTextField_->setFrame(QRectF(30, 170, inner, 40));
    loginButton_->setFrame(QRectF(30, 250, inner, 40));
}

bool KTPwdController::checkPassWord(const QString& password)
{
    // Allows 6 to 16 ASCII letters or digits and nothing else. The static regex is compiled once.
    static const QRegularExpression rule(QStringLiteral("^[A-Za-z0-9]{6,16}$"));
    return rule.match(password).hasMatch();
}

QString KTPwdController::cutNickname(const QString& text, int limit)
{
    // Length is counted in UTF-16 units, so an emoji counts as two.
    if (text.size() <= limit)
        return text;
    // Keeps the last grapheme boundary not past limit, so no emoji or combined character is split.
    // For example, limit 3 on "ab😀c" stops at 2, giving "ab".
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype cut = 0;
    // toNextBoundary returns -1 at the end, and the at > 0 test stops on it.
    for (qsizetype at = graphemes.toNextBoundary(); at > 0 && at <= limit; at = graphemes.toNextBoundary())
        cut = at;
    return text.left(cut);
}

void KTPwdController::textFieldEditChanged()
{
    // While an input method is still composing, only committed text counts:
    // the cut follows once the composition is committed.
    kit::TextField* field = nickNameTextField();
    if (field->hasMarkedText())
        return;
    const QString text = field->text();
    const QString cut = cutNickname(text);
    // Writing only on change leaves an untouched field as it is.
    if (cut != text)
        field->setText(cut);
}

void KTPwdController::loginBtnClick()
{
    // Checks run in order: nickname, then password format, then the repeat.
    if (nickNameTextField()->text().isEmpty()) {
        HUDHelper::showError(QStringLiteral("昵称不能为空"));
        return;
    }
    if (!checkPassWord(pwdTextField()->text())) {
        HUDHelper::showError(QStringLiteral("密码格式有误"));
        return;
    }
    if (pwdTextField()->text() != rePwdTextField()->text()) {
        HUDHelper::showError(QStringLiteral("两次输入密码不一致"));
        return;
    }
    registerAccount();
}

void KTPwdController::registerAccount()
{
    KTRegisterModel model;
    model.accesstoken = accessToken();
    model.username = phoneNum_;
    model.userpwd = StringHash::md5String(pwdTextField()->text());
    // fromsource is fixed at 3 for this registration.
    model.fromsource = QStringLiteral("3");
    model.nickname = nickNameTextField()->text();
    model.smscode = smsCode_;
    post(
        kRegisterPath, kit::Mapper::toJson(model).toVariantMap(),
        [this](qint64 code) {
            // 300 means the account or nickname already exists, per its message. Other codes are
            // ignored.
            if (code == 300)
                HUDHelper::showError(QStringLiteral("注册失败：账号或昵称已存在"));
            else if (code == 200)
                KTAccountForm::closeBothSteps(this, QStringLiteral("注册成功"));
        },
        [](const kit::HttpError&) { HUDHelper::showError(QStringLiteral("注册失败")); });
}
