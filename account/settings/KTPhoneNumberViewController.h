#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/view/ViewController.h"

#include <QPointer>

// A second, simpler phone-binding form: a code field and "完成", which does
// nothing. No screen opens it.
class KTPhoneNumberViewController : public kit::ViewController {
    Q_OBJECT
public:
    explicit KTPhoneNumberViewController(QObject* parent = nullptr);

    kit::TextField* textField() const { return textField_; }
    kit::Button* doneButton() const { return doneButton_; }

    void setUPChushiHua();
    void wancheng() {}

protected:
    void viewDidLoad() override { setUPChushiHua(); }

private:
    QPointer<kit::TextField> textField_;
    QPointer<kit::Button> doneButton_;
};
