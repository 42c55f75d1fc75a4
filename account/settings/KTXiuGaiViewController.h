/*
 * Declares the first password-change step, which acts as text field delegate and countdown button
 * delegate for its own controls. Its controls are held through QPointer, so each accessor returns
 * null once that control has been destroyed. verification_ keeps the SMS state, and code() reports
 * the code it currently holds as an optional.
 */
#pragma once

#include "account/forms/KTPhoneVerification.h"
#include "common/widgets/JXTimerButton.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/text/TextFieldDelegate.h"
#include "platform/ui/view/ViewController.h"

#include <QPointer>

// "修改密码", first step: a logged-in user proves a phone number with an SMS
// code; "下一步" then opens the old/new password step.
class KTXiuGaiViewController : public kit::ViewController,
                               public kit::TextFieldDelegate,
                               public JXTimerButtonDelegate {
    Q_OBJECT
public:
    explicit KTXiuGaiViewController(QObject* parent = nullptr);

    kit::TextField* textField() const { return textField_; }
    kit::TextField* codeTextField() const { return codeTextField_; }
    JXTimerButton* codeButton() const { return codeButton_; }
    kit::Button* nextButton() const { return nextButton_; }

    std::optional<QString> code() const { return verification_.code(); }
    // Pairs the given code with the phone field's current text, so the field must exist when this
    // is called.
    void setCode(const QString& code);

    void phoneText();
    void sendMsgCode();
    void nextBtnClick();
    void tap();

    void timerButtonDidClick(JXTimerButton* button) override;
    bool textFieldShouldBeginEditing(kit::TextField* textField) override;
    bool textFieldShouldReturn(kit::TextField* textField) override;

protected:
    void viewDidLoad() override;

private:
    QPointer<kit::TextField> textField_;
    QPointer<kit::TextField> codeTextField_;
    QPointer<JXTimerButton> codeButton_;
    QPointer<kit::Button> nextButton_;
    KTPhoneVerification verification_;
};
