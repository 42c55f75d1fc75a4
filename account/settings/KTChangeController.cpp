/*
 * Handles the second step of the password change. It checks that neither field is empty, then
 * posts the MD5 of the old and new passwords with the access token, phone and SMS code kept by the
 * base controller. A 200 reply closes both steps with a success message; any other code shows a
 * failure.
 */
#include "account/settings/KTChangeController.h"

#include "account/forms/KTAccountForm.h"
#include "account/settings/KTChangeModel.h"
#include "common/helpers/HUDHelper.h"
#include "common/net/StringHash.h"

KTChangeController::KTChangeController(QObject* parent)
    : KTPasswordPairController(
          kPageName,
          {QStringLiteral("修改密码"), Qt::white, QStringLiteral("请输入旧新密码"), QStringLiteral("请输入新密码")},
          parent)
{
}

void KTChangeController::loginBtnClick()
{
    // Editing is ended before validation, so the keyboard is closed when an error shows.
    kit::TextField::endEditing(view());
    // Here the base class's phone field holds the old password.
    if (phoneTextField()->text().isEmpty()) {
        HUDHelper::showError(QStringLiteral("请输入旧密码"));
        return;
    }
    if (pwdTextField()->text().isEmpty()) {
        HUDHelper::showError(QStringLiteral("请输入新密码"));
        return;
    }
    KTChangeModel model;
    model.accesstoken = accessToken();
    model.olduserpwd = StringHash::md5String(phoneTextField()->text());
    model.newuserpwd = StringHash::md5String(pwdTextField()->text());
    model.phone = phone();
    model.smscode = smsCode();
    post(kChangePath, kit::Mapper::toJson(model).toVariantMap(), [this](qint64 code) {
        if (code == 200)
            KTAccountForm::closeBothSteps(this, QStringLiteral("密码修改成功"));
        else
            HUDHelper::showError(QStringLiteral("密码修改失败"));
    });
}
