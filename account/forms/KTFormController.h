#pragma once

#include "common/net/JXHTTPTool.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/text/TextFieldDelegate.h"
#include "platform/ui/view/ViewController.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>

class JXTimerButton;
class JXTimerButtonDelegate;

// What the account flows' form screens (registration, recovery, password
// change) have alike: a back item that dismisses the screen, a tap on the
// background that ends editing, return that closes the keyboard, page views
// counted under the screen's name, fields and buttons made on first use and a
// layout that follows the view's size.
class KTFormController : public kit::ViewController, public kit::TextFieldDelegate {
    Q_OBJECT
public:
    void back();
    void tapClick();

    bool textFieldShouldReturn(kit::TextField* textField) override;

protected:
    KTFormController(const char* pageName, QObject* parent);

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The back item in the navigation bar.
    void addBackItem();
    // Title, background colour and the tap that ends editing.
    void setUpForm(const QString& title, const QColor& background);
    // Lays the form out now and again whenever the view changes size.
    void followLayout();
    virtual void layout() = 0;

    // The field in `slot`, made (a rounded field with this screen as its
    // delegate) and added to the view the first time.
    kit::TextField* formField(QPointer<kit::TextField>& slot, const QString& placeholder, bool secure = false);
    // The main button in `slot`, made the first time, running `action` on a tap.
    kit::Button* formButton(QPointer<kit::Button>& slot, const QString& title, double cornerRadius,
                            std::function<void()> action);
    // The send-code button in `slot`, made the first time.
    JXTimerButton* formCodeButton(QPointer<JXTimerButton>& slot, JXTimerButtonDelegate* delegate);

    // The stored account's token, empty without one.
    static QString accessToken();
    // Posts `params` to the service path `path`, bound to this screen;
    // `onCode` gets the reply's code.
    void post(const char* path, const QVariantMap& params, std::function<void(qint64 code)> onCode,
              JXHTTPTool::Failure failure = nullptr);

private:
    const char* pageName_;
};

// The second step of password recovery and of the password change: two
// password fields and "确认" for the number proven in the first step. The
// request carries that number and the SMS code that proved it, for the
// server to check.
class KTPasswordPairController : public KTFormController {
    Q_OBJECT
public:
    QString phone() const { return phone_; }
    void setPhone(const QString& phone) { phone_ = phone; }
    QString smsCode() const { return smsCode_; }
    void setSmsCode(const QString& code) { smsCode_ = code; }

    kit::TextField* phoneTextField(); // the first password field
    kit::TextField* pwdTextField();   // the second
    kit::Button* loginButton();

    virtual void loginBtnClick() = 0;

protected:
    struct Texts {
        QString title;
        QColor background;
        QString firstPlaceholder;
        QString secondPlaceholder;
    };
    KTPasswordPairController(const char* pageName, Texts texts, QObject* parent);

    void viewDidLoad() override;
    void layout() override;

    QString phone_;
    QString smsCode_;

private:
    Texts texts_;
    QPointer<kit::TextField> phoneTextField_;
    QPointer<kit::TextField> pwdTextField_;
    QPointer<kit::Button> loginButton_;
};
