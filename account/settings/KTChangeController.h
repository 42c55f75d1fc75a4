#pragma once

#include "account/forms/KTFormController.h"

// "修改密码", second step: the old and the new password, sent as their MD5
// with the account's token. On success both steps and the settings stack
// below them close at once.
class KTChangeController : public KTPasswordPairController {
    Q_OBJECT
public:
    static constexpr const char* kChangePath = "Api/User/updatepwd/";
    static constexpr const char* kPageName = "KTChangeController";

    explicit KTChangeController(QObject* parent = nullptr);

    void loginBtnClick() override;
};
