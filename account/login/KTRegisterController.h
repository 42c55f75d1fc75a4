#pragma once

#include "account/forms/KTFormController.h"
#include "account/forms/KTPhoneVerification.h"
#include "common/widgets/JXTimerButton.h"
#include "common/widgets/PooCodeView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/text/TextField.h"

// "注册", first step: the phone number, the picture code, the SMS code and the
// button that sends it. "下一步" opens the nickname and password step for the
// number the code was sent to.
class KTRegisterController : public KTFormController, public JXTimerButtonDelegate {
    Q_OBJECT
public:
    static constexpr const char* kPageName = "KTRegisterController";

    explicit KTRegisterController(QObject* parent = nullptr);

    kit::Label* hintLabel() const { return hintLabel_; }
    kit::TextField* photoTextField();
    kit::TextField* codeTextField();
    PooCodeView* codeView();
    kit::TextField* msgTextField();
    JXTimerButton* timeButton();
    kit::Button* loginButton();

    std::optional<QString> code() const { return verification_.code(); }
    void setCode(const QString& code);

    void setupBack();
    void setupView();
    void setupViewTextField();
    void sendMsgCode();
    void loginBtnClick();

    void timerButtonDidClick(JXTimerButton* button) override;

protected:
    void viewDidLoad() override;
    void layout() override;

private:
    QPointer<kit::Label> hintLabel_;
    QPointer<kit::TextField> photoTextField_;
    QPointer<kit::TextField> codeTextField_;
    QPointer<PooCodeView> codeView_;
    QPointer<kit::TextField> msgTextField_;
    QPointer<JXTimerButton> timeButton_;
    QPointer<kit::Button> loginButton_;
    KTPhoneVerification verification_;
};
