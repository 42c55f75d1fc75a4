#pragma once

#include "account/login/CountryTableViewController.h"
#include "account/forms/KTPhoneVerification.h"
#include "common/widgets/JXTimerButton.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/view/ViewController.h"

#include <QPointer>

// "绑定手机号": a country or region (shown only), a phone number and its SMS
// code. The code is checked on the device; "绑定" then goes back to the root
// of the navigation stack. No screen opens it yet.
class KTBundleViewController : public kit::ViewController, public CountryTableViewControllerDelegate {
    Q_OBJECT
public:
    explicit KTBundleViewController(QObject* parent = nullptr);

    kit::Button* countryButton() const { return countryButton_; }
    kit::Label* countryText() const { return countryText_; }
    JXTimerButton* sendCodeBtn() const { return sendCodeBtn_; }
    kit::TextField* phoneTextField() const { return phoneTextField_; }
    kit::TextField* codeTextField() const { return codeTextField_; }
    kit::Button* bindButton() const { return bindButton_; }

    std::optional<QString> code() const { return verification_.code(); }
    void setCode(const QString& code);

    void setUPChushiHua();
    void Country();
    void yanzhengma();
    void sendMsgCode();
    void bind();
    // 6 to 16 ASCII letters or digits.
    static bool checkPassWord(const QString& password);

    void coutryTableVieWDidSelectCell(CountryTableViewController* picker, const QString& code,
                                      const QString& name) override;

protected:
    void viewDidLoad() override;

private:
    QPointer<kit::Button> countryButton_;
    QPointer<kit::Label> countryText_;
    QPointer<JXTimerButton> sendCodeBtn_;
    QPointer<kit::TextField> phoneTextField_;
    QPointer<kit::TextField> codeTextField_;
    QPointer<kit::Button> bindButton_;
    KTPhoneVerification verification_;
};
