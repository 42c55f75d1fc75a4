#pragma once

#include "platform/services/ChatViewController.h"
#include "platform/services/ChatViewDataSource.h"
#include "platform/ui/view/ViewController.h"

#include <QPointer>

// "客服": the one-to-one chat with the service's customer-service account
// "veltoraSever", shown by the messaging component's chat screen after the
// current account has been logged in to the messaging service with its
// messaging credentials (emcid, emcpwd). The side menu and the help page
// present it in a navigation controller of its own; the wallet pushes it.
class KTSeverController : public kit::ViewController, public kit::ChatViewDataSource {
    Q_OBJECT
public:
    static constexpr const char* kPageName = "KTSeverController";
    static constexpr const char* kServiceAccount = "veltoraSever";

    explicit KTSeverController(QObject* parent = nullptr);

    void setupView();
    void setupBack();
    void back();
    // Logs in to the messaging service with the stored account's messaging
    // login, without waiting for the answer; a failed login is not reported
    // here (the chat screen says it cannot connect).
    void login();
    void chatView();

    kit::ChatViewController* chatViewController() const { return chat_; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    QPointer<kit::ChatViewController> chat_;
};
