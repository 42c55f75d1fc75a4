#pragma once

#include "account/forms/KTFormController.h"
#include "account/forms/KTPhoneVerification.h"
#include "common/widgets/JXTimerButton.h"
#include "platform/ui/text/TextField.h"

// "找回密码", first step: the phone number and its SMS code; "下一步" opens
// the new-password step for the number the code was sent to.
class KTForgotController : public KTFormController, public JXTimerButtonDelegate {
    Q_OBJECT
public:
    static constexpr const char* kPageName = "KTForgotController";

    explicit KTForgotController(QObject* parent = nullptr);

    kit::TextField* phoneTextField();
    kit::TextField* pwdTextField(); // the SMS code
    JXTimerButton* timeButton();
    kit::Button* loginButton();

    std::optional<QString> code() const { return verification_.code(); }
    void setCode(const QString& code);

    void sendMsgCode();
    void loginBtnClick();

    void timerButtonDidClick(JXTimerButton* button) override;

protected:
    void viewDidLoad() override;
    void layout() override;

private:
    QPointer<kit::TextField> phoneTextField_;
    QPointer<kit::TextField> pwdTextField_;
    QPointer<JXTimerButton> timeButton_;
    QPointer<kit::Button> loginButton_;
    KTPhoneVerification verification_;
};
