/*
 * Declares the first recovery step, which acts as its own text-field and timer-button delegate.
 * The accessors create each widget on first call and hold it in a QPointer member, which becomes
 * null if the widget is destroyed. verification_ keeps the SMS code state shared by setCode,
 * sendMsgCode and loginBtnClick.
 */
#pragma once

#include "account/KTPhoneVerification.h"
#include "common/JXTimerButton.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

// "找回密码", first step: the phone number and its SMS code; "下一步" opens
// the new-password step for the number the code was sent to.
class KTForgotController : public kit::ViewController,
                           public kit::TextFieldDelegate,
                           public JXTimerButtonDelegate {
    Q_OBJECT
public:
    static constexpr const char* kPageName = "KTForgotController";

    explicit KTForgotController(QObject* parent = nullptr);

    kit::TextField* phoneTextField();
    kit::TextField* pwdTextField(); // the SMS code
    JXTimerButton* timeButton();
    kit::Button* loginButton();

    // Reads the code through verification_; std::optional lets a caller tell an unset code from an
    // empty one.
    std::optional<QString> code() const { return verification_.code(); }
    void setCode(const QString& code);

    void back();
    void tapClick();
    void sendMsgCode();
    void loginBtnClick();

    void timerButtonDidClick(JXTimerButton* button) override;
    bool textFieldShouldReturn(kit::TextField* textField) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void layout();

    QPointer<kit::TextField> phoneTextField_;
    QPointer<kit::TextField> pwdTextField_;
    QPointer<JXTimerButton> timeButton_;
    QPointer<kit::Button> loginButton_;
    KTPhoneVerification verification_;
};
