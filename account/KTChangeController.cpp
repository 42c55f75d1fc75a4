/*
 * The password-change step shows two secure fields and a confirm button. Accessors create them
 * lazily; viewDidLoad calls them once, and the layout runs again on each frame change. Confirming
 * checks that neither field is empty, then sends the MD5 of the old and the new password, with the
 * stored account token, to kChangePath. A 200 reply closes both steps through
 * KTAccountForm::closeBothSteps.
 */
#include "account/KTChangeController.h"

#include "account/KTAccountForm.h"
#include "account/KTChangeModel.h"
#include "common/AppConfig.h"
#include "common/HUDHelper.h"
#include "common/JXBarButtonItem.h"
#include "common/JXHTTPTool.h"
#include "common/KTAccountTool.h"
#include "common/StringHash.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TapRecognizer.h"

KTChangeController::KTChangeController(QObject* parent) : kit::ViewController(parent) {}

void KTChangeController::viewDidLoad()
{
    setTitle(QStringLiteral("修改密码"));
    view()->setBackgroundColor(Qt::white);
    navigationItem()->setLeftBarButtonItem(JXBarButtonItem::itemWithImageName(
        QStringLiteral("navigative_back"), QStringLiteral("navigative_back"), this, [this] { back(); }));
    new kit::TapRecognizer(view(), [this](const QPointF&) { tapClick(); });
    // These are called only for their side effect of creating and adding the widgets. layout
    // dereferences the members directly, so it must run after them.
    phoneTextField();
    pwdTextField();
    loginButton();
    layout();
    connect(view(), &kit::View::frameChanged, this, &KTChangeController::layout);
}

void KTChangeController::viewWillAppear(bool) { kit::Analytics::beginPageView(QString::fromLatin1(kPageName)); }
void KTChangeController::viewWillDisappear(bool) { kit::Analytics::endPageView(QString::fromLatin1(kPageName)); }

kit::TextField* KTChangeController::phoneTextField()
{
    if (!phoneTextField_) {
        phoneTextField_ = KTAccountForm::roundedField(QStringLiteral("请输入旧新密码"), this, true);
        view()->addSubview(phoneTextField_);
    }
    return phoneTextField_;
}

kit::TextField* KTChangeController::pwdTextField()
{
    if (!pwdTextField_) {
        pwdTextField_ = KTAccountForm::roundedField(QStringLiteral("请输入新密码"), this, true);
        view()->addSubview(pwdTextField_);
    }
    return pwdTextField_;
}

kit::Button* KTChangeController::loginButton()
{
    if (!loginButton_) {
        auto* b = KTAccountForm::mainButton(QStringLiteral("确认"));
        b->addAction(this, kit::Control::TouchUpInside, [this](kit::Control*) { loginBtnClick(); });
        view()->addSubview(b);
        loginButton_ = b;
    }
    return loginButton_;
}

void KTChangeController::layout()
{
    const double w = view()->bounds().width();
    // Fields and button span the width less 20 on each side, clamped at 0. At width 375 each is
    // 335 wide, stacked at y 40, 100 and 160 with 20 between rows.
    const double inner = qMax(0.0, w - 40);
    phoneTextField_->setFrame(QRectF(20, 40, inner, 40));
    pwdTextField_->setFrame(QRectF(20, 100, inner, 40));
    loginButton_->setFrame(QRectF(20, 160, inner, 40));
}

void KTChangeController::back() { dismissViewController(true); }

void KTChangeController::tapClick() { kit::TextField::endEditing(view()); }

bool KTChangeController::textFieldShouldReturn(kit::TextField* field)
{
    field->resignFirstResponder();
    return true;
}

void KTChangeController::loginBtnClick()
{
    // Editing ends before the fields are read and checked.
    kit::TextField::endEditing(view());
    if (phoneTextField()->text().isEmpty()) {
        HUDHelper::showError(QStringLiteral("请输入旧密码"));
        return;
    }
    if (pwdTextField()->text().isEmpty()) {
        HUDHelper::showError(QStringLiteral("请输入新密码"));
        return;
    }
    KTChangeModel model;
    // Without a stored account, the token stays at the model's default.
    if (auto account = KTAccountTool::account())
        model.accesstoken = account->token;
    // Both passwords are sent only as MD5 digests.
    model.olduserpwd = StringHash::md5String(phoneTextField()->text());
    model.newuserpwd = StringHash::md5String(pwdTextField()->text());
    JXHTTPTool::POST(
        AppConfig::apiBaseUrl() + QLatin1String(kChangePath), kit::Mapper::toJson(model).toVariantMap(), nullptr,
        [this](const QJsonValue& reply) {
            // Only code 200 counts as success; any other code shows the failure message.
            if (JXHTTPTool::replyCode(reply) == 200)
                KTAccountForm::closeBothSteps(this, QStringLiteral("密码修改成功"));
            else
                HUDHelper::showError(QStringLiteral("密码修改失败"));
        },
        nullptr, this);
}
