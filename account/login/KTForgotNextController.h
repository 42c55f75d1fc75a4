#pragma once

#include "account/forms/KTFormController.h"

// "找回密码", second step: the new password, typed twice, stored for the
// number proven in the first step. On success both steps close.
class KTForgotNextController : public KTPasswordPairController {
    Q_OBJECT
public:
    static constexpr const char* kRecoverPath = "Api/Account/callpwd/";
    static constexpr const char* kPageName = "KTForgotNextController";

    explicit KTForgotNextController(QObject* parent = nullptr);

    void loginBtnClick() override;
};
