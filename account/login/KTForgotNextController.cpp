/*
 * Runs the second step of password recovery. It checks that the two new-password entries are not
 * empty and are equal. Then it posts the token, the phone number, the password's MD5 and the SMS
 * code, and closes both steps on success.
 */
#include "account/login/KTForgotNextController.h"

#include "account/forms/KTAccountForm.h"
#include "account/login/KTForgotModel.h"
#include "common/helpers/HUDHelper.h"
#include "common/net/StringHash.h"

KTForgotNextController::KTForgotNextController(QObject* parent)
    : KTPasswordPairController(kPageName,
                               {QStringLiteral("找回密码"), KTAccountForm::background(),
                                QStringLiteral("请输入新密码"), QStringLiteral("请再次输入密码")},
                               parent)
{
}

void KTForgotNextController::loginBtnClick()
{
    kit::TextField::endEditing(view());
    if (pwdTextField()->text().isEmpty()) {
        HUDHelper::showError(QStringLiteral("密码不能为空"));
        return;
    }
    // The entries must match exactly, so hashing either one gives the same value.
    if (phoneTextField()->text() != pwdTextField()->text()) {
        HUDHelper::showError(QStringLiteral("两次密码输入不一致"));
        return;
    }
    KTForgotModel model;
    model.accesstoken = accessToken();
    model.phone = phone_;
    model.userpwd = StringHash::md5String(phoneTextField()->text());
    model.smscode = smsCode();
    post(kRecoverPath, kit::Mapper::toJson(model).toVariantMap(), [this](qint64 code) {
        // Only 300 and 200 are handled; any other code leaves the screen open with no message.
        if (code == 300)
            HUDHelper::showError(QStringLiteral("修改失败"));
        else if (code == 200)
            KTAccountForm::closeBothSteps(this, QStringLiteral("修改成功"));
    });
}
