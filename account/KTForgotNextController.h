#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

// "找回密码", second step: the new password, typed twice, stored for the
// number proven in the first step. On success both steps close.
class KTForgotNextController : public kit::ViewController, public kit::TextFieldDelegate {
    Q_OBJECT
public:
    static constexpr const char* kRecoverPath = "Api/Account/callpwd/";
    static constexpr const char* kPageName = "KTForgotNextController";

    explicit KTForgotNextController(QObject* parent = nullptr);

    QString phone() const { return phone_; }
    void setPhone(const QString& phone) { phone_ = phone; }

    kit::TextField* phoneTextField(); // the new password
    kit::TextField* pwdTextField();   // its repetition
    kit::Button* loginButton();

    void back();
    void tapClick();
    void loginBtnClick();

    bool textFieldShouldReturn(kit::TextField* textField) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void layout();

    QString phone_;
    QPointer<kit::TextField> phoneTextField_;
    QPointer<kit::TextField> pwdTextField_;
    QPointer<kit::Button> loginButton_;
};
