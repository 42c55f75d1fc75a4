/*
 * The second registration step takes a nickname and a password typed twice, for the phone number
 * given by the first step. cutNickname trims every edit of the nickname on grapheme boundaries,
 * once no input-method composition is pending. The register button checks, in order, a non-empty
 * nickname, the password format and the repeat. registerAccount then posts the MD5 password, the
 * nickname and the number to kRegisterPath. A 200 reply closes both steps, a 300 reply reports a
 * taken account or nickname, and a failed request shows a generic failure.
 */
#include "account/KTPwdController.h"

#include "account/KTAccountForm.h"
#include "account/KTRegisterModel.h"
#include "common/AppConfig.h"
#include "common/HUDHelper.h"
#include "common/JXBarButtonItem.h"
#include "common/JXHTTPTool.h"
#include "common/KTAccountTool.h"
#include "common/StringHash.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TapRecognizer.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

KTPwdController::KTPwdController(QObject* parent) : kit::ViewController(parent) {}

void KTPwdController::viewDidLoad()
{
    // setupView must create all the widgets before layout runs, since layout dereferences them
    // directly.
    setupBack();
    setupView();
    layout();
    connect(view(), &kit::View::frameChanged, this, &KTPwdController::layout);
}

void KTPwdController::viewWillAppear(bool) { kit::Analytics::beginPageView(QString::fromLatin1(kPageName)); }
void KTPwdController::viewWillDisappear(bool) { kit::Analytics::endPageView(QString::fromLatin1(kPageName)); }

void KTPwdController::setupBack()
{
    navigationItem()->setLeftBarButtonItem(JXBarButtonItem::itemWithImageName(
        QStringLiteral("navigative_back"), QStringLiteral("navigative_back"), this, [this] { back(); }));
}

void KTPwdController::setupView()
{
    setTitle(QStringLiteral("注册"));
    view()->setBackgroundColor(KTAccountForm::background());
    new kit::TapRecognizer(view(), [this](const QPointF&) { tapClick(); });
    nickNameTextField();
    pwdTextField();
    rePwdTextField();
    loginButton();
}

kit::TextField* KTPwdController::nickNameTextField()
{
    if (!nickNameTextField_) {
        auto* f = KTAccountForm::roundedField(QStringLiteral("用户昵称"), this);
        // Every change to the nickname text goes through textFieldEditChanged for trimming.
        f->addAction(this, kit::Control::EditingChanged, [this](kit::Control*) { textFieldEditChanged(); });
        view()->addSubview(f);
        nickNameTextField_ = f;
    }
    return nickNameTextField_;
}

kit::TextField* KTPwdController::pwdTextField()
{
    if (!pwdTextField_) {
        pwdTextField_ = KTAccountForm::roundedField(QStringLiteral("请输入密码"), this, true);
        view()->addSubview(pwdTextField_);
    }
    return pwdTextField_;
}

kit::TextField* KTPwdController::rePwdTextField()
{
    if (!rePwdTextField_) {
        rePwdTextField_ = KTAccountForm::roundedField(QStringLiteral("再次输入密码"), this, true);
        view()->addSubview(rePwdTextField_);
    }
    return rePwdTextField_;
}

kit::Button* KTPwdController::loginButton()
{
    if (!loginButton_) {
        // A radius of 0 gives this button square corners.
        auto* b = KTAccountForm::mainButton(QStringLiteral("注册"), 0);
        b->addAction(this, kit::Control::TouchUpInside, [this](kit::Control*) { loginBtnClick(); });
        view()->addSubview(b);
        loginButton_ = b;
    }
    return loginButton_;
}

void KTPwdController::layout()
{
    // Rows are inset 30 on each side, so at width 375 each is 315 wide; the button sits 40 below
    // the last field.
    const double inner = qMax(0.0, view()->bounds().width() - 60);
    nickNameTextField_->setFrame(QRectF(30, 50, inner, 40));
    pwdTextField_->setFrame(QRectF(30, 110, inner, 40));
    rePwdTextField_->setFrame(QRectF(30, 170, inner, 40));
    loginButton_->setFrame(QRectF(30, 250, inner, 40));
}

void KTPwdController::back() { dismissViewController(true); }

void KTPwdController::tapClick() { kit::TextField::endEditing(view()); }

bool KTPwdController::textFieldShouldReturn(kit::TextField* field)
{
    field->resignFirstResponder();
    return true;
}

bool KTPwdController::checkPassWord(const QString& password)
{
    // The pattern is compiled once. It accepts only 6 to 16 ASCII letters or digits: "abc12"
    // fails, "abc123" passes, and any space or symbol fails.
    static const QRegularExpression rule(QStringLiteral("^[A-Za-z0-9]{6,16}$"));
    return rule.match(password).hasMatch();
}

QString KTPwdController::cutNickname(const QString& text, int limit)
{
    // size() counts UTF-16 units, so the limit is in code units, not characters.
    if (text.size() <= limit)
        return text;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype cut = 0;
    // The loop keeps the last grapheme boundary that fits, so a cut never splits a surrogate pair
    // or a combining sequence; it ends when toNextBoundary returns -1 past the end. With limit 5,
    // "abcd😀e" (7 units, boundaries 1, 2, 3, 4, 6, 7) becomes "abcd". A first grapheme longer than
    // the limit yields an empty string.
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
    // The text is replaced only when the cut shortened it.
    if (cut != text)
        field->setText(cut);
}

void KTPwdController::loginBtnClick()
{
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
    if (auto account = KTAccountTool::account())
        model.accesstoken = account->token;
    // The account name is the number passed in from the first step.
    model.username = phoneNum_;
    model.userpwd = StringHash::md5String(pwdTextField()->text());
    model.fromsource = QStringLiteral("3");
    model.nickname = nickNameTextField()->text();
    JXHTTPTool::POST(
        AppConfig::apiBaseUrl() + QLatin1String(kRegisterPath), kit::Mapper::toJson(model).toVariantMap(), nullptr,
        [this](const QJsonValue& reply) {
            // 300 is a specific failure and 200 is success; other codes show nothing, and a failed
            // request goes to the error handler below.
            const qint64 code = JXHTTPTool::replyCode(reply);
            if (code == 300)
                HUDHelper::showError(QStringLiteral("注册失败：账号或昵称已存在"));
            else if (code == 200)
                KTAccountForm::closeBothSteps(this, QStringLiteral("注册成功"));
        },
        [](const kit::HttpError&) { HUDHelper::showError(QStringLiteral("注册失败")); }, this);
}
