/*
 * Declares the first registration step, which acts as its own text-field and timer-button
 * delegate. Accessors build each widget on first call and keep it in a QPointer member that
 * becomes null if the widget is destroyed. The setup methods are public, but viewDidLoad already
 * runs them, in order, before the first layout.
 */
#pragma once

#include "account/KTPhoneVerification.h"
#include "common/JXTimerButton.h"
#include "common/PooCodeView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

// "注册", first step: the phone number, the picture code, the SMS code and the
// button that sends it. "下一步" opens the nickname and password step for the
// number the code was sent to.
class KTRegisterController : public kit::ViewController,
                             public kit::TextFieldDelegate,
                             public JXTimerButtonDelegate {
    Q_OBJECT
public:
    static constexpr const char* kPageName = "KTRegisterController";

    explicit KTRegisterController(QObject* parent = nullptr);

    // Unlike the other accessors, this creates nothing: it returns null until setupView has run.
    kit::Label* hintLabel() const { return hintLabel_; }
    kit::TextField* photoTextField();
    kit::TextField* codeTextField();
    PooCodeView* codeView();
    kit::TextField* msgTextField();
    JXTimerButton* timeButton();
    kit::Button* loginButton();

    // std::optional separates a code that was never set from an empty one.
    std::optional<QString> code() const { return verification_.code(); }
    void setCode(const QString& code);

    void setupBack();
    void setupView();
    void setupViewTextField();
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

    QPointer<kit::Label> hintLabel_;
    QPointer<kit::TextField> photoTextField_;
    QPointer<kit::TextField> codeTextField_;
    QPointer<PooCodeView> codeView_;
    QPointer<kit::TextField> msgTextField_;
    QPointer<JXTimerButton> timeButton_;
    QPointer<kit::Button> loginButton_;
    // Holds the SMS code state shared by setCode, code, sendMsgCode and loginBtnClick.
    KTPhoneVerification verification_;
};
