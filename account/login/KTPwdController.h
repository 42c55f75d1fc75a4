#pragma once

#include "account/forms/KTFormController.h"

// "注册", second step: nickname and password (twice) for the number proven in
// the first step. On success both steps close and the login screen shows
// again; registering does not log in.
class KTPwdController : public KTFormController {
    Q_OBJECT
public:
    static constexpr const char* kRegisterPath = "Api/Account/register";
    static constexpr const char* kPageName = "KTPwdController";
    static constexpr int kNicknameLimit = 8;

    explicit KTPwdController(QObject* parent = nullptr);

    QString phoneNum() const { return phoneNum_; }
    void setPhoneNum(const QString& phone) { phoneNum_ = phone; }
    // The SMS code that proved the number, sent with the registration.
    QString smsCode() const { return smsCode_; }
    void setSmsCode(const QString& code) { smsCode_ = code; }

    kit::TextField* nickNameTextField();
    kit::TextField* pwdTextField();
    kit::TextField* rePwdTextField();
    kit::Button* loginButton();

    // 6 to 16 characters, each an ASCII letter or digit.
    static bool checkPassWord(const QString& password);
    // The nickname cut to at most `limit` UTF-16 units on a character boundary
    // (an emoji or a composed character is kept whole or left out).
    static QString cutNickname(const QString& text, int limit = kNicknameLimit);

    void setupBack();
    void setupView();
    void textFieldEditChanged();
    void loginBtnClick();
    void registerAccount();

protected:
    void viewDidLoad() override;
    void layout() override;

private:
    QString phoneNum_;
    QString smsCode_;
    QPointer<kit::TextField> nickNameTextField_;
    QPointer<kit::TextField> pwdTextField_;
    QPointer<kit::TextField> rePwdTextField_;
    QPointer<kit::Button> loginButton_;
};
