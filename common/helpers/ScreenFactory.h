#pragma once

#include <QString>
#include <memory>

namespace kit {
class ViewController;
}

// The screens one folder of the application opens in another. A screen never
// includes a screen of another folder that it opens: it asks the factory the
// application installed at start-up for a new one, anew for every opening.
// With no factory installed, or one without that screen, nothing opens.
class ScreenFactory {
public:
    enum class Screen {
        Login,           // the side menu header's login button
        Register,        // login's "注册"
        Forgot,          // login's "忘记密码"
        Wallet,          // the menu's "我的账户", the room's balance button
        SignIn,          // the menu's "活动中心"
        Level,           // the menu's "我的等级"
        OpenAccount,     // the menu's "开户"
        Settings,        // the menu's "设置"
        Service,         // customer service: the menu, help, the wallet
        Info,            // the menu header's edit button
        Attestation,     // identity verification before going live
        WelcomeLive,     // the pre-live screen of a verified host
        AccountSecurity, // settings' "账号与安全"
    };

    virtual ~ScreenFactory() = default;
    // A new screen of that kind; nullptr when there is none.
    virtual std::unique_ptr<kit::ViewController> make(Screen screen) = 0;
    // A new web page screen showing url; nullptr when there is none.
    virtual std::unique_ptr<kit::ViewController> webPage(const QString& url) = 0;

    // The installed factory (not owned); nullptr removes it.
    static ScreenFactory* installed();
    static void install(ScreenFactory* factory);
    // From the installed factory, nullptr without one.
    static std::unique_ptr<kit::ViewController> create(Screen screen);
    static std::unique_ptr<kit::ViewController> createWebPage(const QString& url);
};
