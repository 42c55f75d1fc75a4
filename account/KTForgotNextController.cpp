/*
 * The second recovery step takes a new password twice. Once both entries agree, it posts the MD5
 * of the password to kRecoverPath, with the phone number handed over by the first step and the
 * stored token when there is one. Accessors build the fields lazily; viewDidLoad calls them before
 * the first layout, and the layout repeats on each frame change. A 200 reply closes both steps; a
 * 300 reply shows an error.
 */
#include "account/KTForgotNextController.h"

#include "account/KTAccountForm.h"
#include "account/KTForgotModel.h"
#include "common/AppConfig.h"
#include "common/HUDHelper.h"
#include "common/JXBarButtonItem.h"
#include "common/JXHTTPTool.h"
#include "common/KTAccountTool.h"
#include "common/StringHash.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TapRecognizer.h"

KTForgotNextController::KTForgotNextController(QObject* parent) : kit::ViewController(parent) {}

void KTForgotNextController::viewDidLoad()
{
    setTitle(QStringLiteral("找回密码"));
    view()->setBackgroundColor(KTAccountForm::background());
    navigationItem()->setLeftBarButtonItem(JXBarButtonItem::itemWithImageName(
        QStringLiteral("navigative_back"), QStringLiteral("navigative_back"), this, [this] { back(); }));
    new kit::TapRecognizer(view(), [this](const QPointF&) { tapClick(); });
    phoneTextField();
    pwdTextField();
    loginButton();
    layout();
    connect(view(), &kit::View::frameChanged, this, &KTForgotNextController::layout);
}

void KTForgotNextController::viewWillAppear(bool) { kit::Analytics::beginPageView(QString::fromLatin1(kPageName)); }
void KTForgotNextController::viewWillDisappear(bool) { kit::Analytics::endPageView(QString::fromLatin1(kPageName)); }

kit::TextField* KTForgotNextController::phoneTextField()
{
    if (!phoneTextField_) {
        phoneTextField_ = KTAccountForm::roundedField(QStringLiteral("请输入新密码"), this, true);
        view()->addSubview(phoneTextField_);
    }
    return phoneTextField_;
}

kit::TextField* KTForgotNextController::pwdTextField()
{
    if (!pwdTextField_) {
        pwdTextField_ = KTAccountForm::roundedField(QStringLiteral("请再次输入密码"), this, true);
        view()->addSubview(pwdTextField_);
    }
    return pwdTextField_;
}

kit::Button* KTForgotNextController::loginButton()
{
    if (!loginButton_) {
        auto* b = KTAccountForm::mainButton(QStringLiteral("确认"));
        b->addAction(this, kit::Control::TouchUpInside, [this](kit::Control*) { loginBtnClick(); });
        view()->addSubview(b);
        loginButton_ = b;
    }
    return loginButton_;
}

void KTForgotNextController::layout()
{
    // Three 40-high rows, inset 20 on each side, at y 40, 100 and 160; at width 375 each row is
    // 335 wide.
    const double inner = qMax(0.0, view()->bounds().width() - 40);
    phoneTextField_->setFrame(QRectF(20, 40, inner, 40));
    pwdTextField_->setFrame(QRectF(20, 100, inner, 40));
    loginButton_->setFrame(QRectF(20, 160, inner, 40));
}

void KTForgotNextController::back() { dismissViewController(true); }

void KTForgotNextController::tapClick() { kit::TextField::endEditing(view()); }

bool KTForgotNextController::textFieldShouldReturn(kit::TextField* field)
{
    field->resignFirstResponder();
    return true;
}

void KTForgotNextController::loginBtnClick()
{
    kit::TextField::endEditing(view());
    // Together with the equality check below, this rejects any empty field. Both fields empty
    // stops here; an empty first field with "a" in the second stops at the comparison.
    if (pwdTextField()->text().isEmpty()) {
        HUDHelper::showError(QStringLiteral("密码不能为空"));
        return;
    }
    if (phoneTextField()->text() != pwdTextField()->text()) {
        HUDHelper::showError(QStringLiteral("两次密码输入不一致"));
        return;
    }
    // The token is attached only when an account is stored.
    KTForgotModel model;
    if (auto account = KTAccountTool::account())
        model.accesstoken = account->token;
    // This is empty if setPhone was never called.
    model.phone = phone_;
    // Only the first field is hashed; after the equality check it equals the second.
    model.userpwd = StringHash::md5String(phoneTextField()->text());
    JXHTTPTool::POST(
        AppConfig::apiBaseUrl() + QLatin1String(kRecoverPath), kit::Mapper::toJson(model).toVariantMap(), nullptr,
        [this](const QJsonValue& reply) {
            const qint64 code = JXHTTPTool::replyCode(reply);
            // Codes other than 300 and 200 leave the screen unchanged, with no message.
            if (code == 300)
                HUDHelper::showError(QStringLiteral("修改失败"));
            else if (code == 200)
                KTAccountForm::closeBothSteps(this, QStringLiteral("修改成功"));
        },
        nullptr, this);
}
