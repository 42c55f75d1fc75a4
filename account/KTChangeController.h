#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

// "修改密码", second step: the old and the new password, sent as their MD5
// with the account's token. On success both steps and the settings stack
// below them close at once.
class KTChangeController : public kit::ViewController, public kit::TextFieldDelegate {
    Q_OBJECT
public:
    static constexpr const char* kChangePath = "Api/User/updatepwd/";
    static constexpr const char* kPageName = "KTChangeController";

    explicit KTChangeController(QObject* parent = nullptr);

    // The number proven in the first step; the request does not carry it.
    QString phone() const { return phone_; }
    void setPhone(const QString& phone) { phone_ = phone; }

    kit::TextField* phoneTextField(); // the old password
    kit::TextField* pwdTextField();   // the new password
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
