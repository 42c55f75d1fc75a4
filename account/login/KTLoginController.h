#pragma once

#include "account/login/KTOtherLoginView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "common/widgets/JXSearchBar.h"
#include "common/helpers/ScreenFactory.h"
#include "platform/ui/text/TextFieldDelegate.h"
#include "platform/ui/view/View.h"
#include "platform/ui/view/ViewController.h"

#include <QPointer>
#include <functional>


// The login screen: the account (phone number) and the password, sent to the
// API server with the password as its MD5. On success the returned account
// replaces the stored one, the screen closes and "LOGINSUCCESS" is posted.
// It also leads to registration and password recovery.
class KTLoginController : public kit::ViewController,
                          public kit::TextFieldDelegate,
                          public KTOtherLoginViewDelegate {
    Q_OBJECT
public:
    static constexpr const char* kLoginPath = "Api/Account/login/";
    static constexpr const char* kPageName = "KTLoginController";
    static constexpr const char* kSocialLoginPath = "Api/Account/otherlogin";

    explicit KTLoginController(QObject* parent = nullptr);

    // Made on first use and added to the view; the view owns them.
    kit::ImageView* iconImageView();
    JXSearchBar* accountTextField();
    JXSearchBar* pwdTextField();
    kit::Button* loginButton();
    kit::Button* forgotButton();
    kit::Button* registerButton();
    // The social-login caption; nothing builds it on this screen.
    kit::Label* otherLabel() const { return otherLabel_; }

    void setupView();
    void setupBack();
    void back();
    void tapClick();
    void loginBtnClick();
    void loginAccount();
    void forgotBtnClick();
    void registerButtonClick();

    bool textFieldShouldReturn(kit::TextField* textField) override;

    // The social-login area. The screen's set-up does not build it.
    void ohterAccountLogin();
    void setupOtherLogin();
    KTOtherLoginView* otherLoginView() const { return otherLoginView_; }
    void otherLoginViewDidselectType(KTOtherLoginView* view, int type) override;
    void weiboLogin();
    void weixinLogin();
    void qqLogin();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void layout();
    void presentInNavigation(ScreenFactory::Screen screen);
    void platformLogin(const QString& platformName);

    QPointer<kit::ImageView> iconImageView_;
    QPointer<JXSearchBar> accountTextField_;
    QPointer<JXSearchBar> pwdTextField_;
    QPointer<kit::View> separator_;
    QPointer<kit::Button> loginButton_;
    QPointer<kit::Button> forgotButton_;
    QPointer<kit::Button> registerButton_;
    QPointer<kit::Label> otherLabel_;
    QPointer<kit::View> otherLine_;
    QPointer<KTOtherLoginView> otherLoginView_;
};
