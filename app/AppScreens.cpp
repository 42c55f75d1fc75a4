/*
 * Turns each screen that another folder asks for into a new controller of its own class, and
 * builds web pages from a URL. install registers one static instance as the ScreenFactory for the
 * whole run. Callers get sole ownership of every controller returned.
 */
#include "app/AppScreens.h"

#include "account/settings/KTAnQuanTableViewController.h"
#include "account/profile/KTAttestationViewController.h"
#include "account/wallet/KTBuyController.h"
#include "account/rewards/KTDengjiViewController.h"
#include "account/profile/KTInfoController.h"
#include "account/login/KTLoginController.h"
#include "account/rewards/KTQianDaoViewController.h"
#include "account/settings/KTShezhiViewController.h"
#include "account/login/KTForgotController.h"
#include "account/login/KTRegisterController.h"
#include "account/service/KTSeverController.h"
#include "content/home/KTKaiHuViewController.h"
#include "content/data/xiangqingViewController.h"
#include "live/golive/KTWelcomeLiveController.h"

std::unique_ptr<kit::ViewController> AppScreens::make(Screen screen)
{
    // Each call makes a fresh controller, so opening the same screen twice gives two separate
    // instances.
    switch (screen) {
    case Screen::Login: return std::make_unique<KTLoginController>();
    case Screen::Register: return std::make_unique<KTRegisterController>();
    case Screen::Forgot: return std::make_unique<KTForgotController>();
    case Screen::Wallet: return std::make_unique<KTBuyController>();
    case Screen::SignIn: return std::make_unique<KTQianDaoViewController>();
    case Screen::Level: return std::make_unique<KTDengjiViewController>();
    case Screen::OpenAccount: return std::make_unique<KTKaiHuViewController>();
    case Screen::Settings: return std::make_unique<KTShezhiViewController>();
    case Screen::Service: return std::make_unique<KTSeverController>();
    case Screen::Info: return std::make_unique<KTInfoController>();
    case Screen::Attestation: return std::make_unique<KTAttestationViewController>();
    case Screen::WelcomeLive: return std::make_unique<KTWelcomeLiveController>();
    case Screen::AccountSecurity: return std::make_unique<KTAnQuanTableViewController>();
    }
    // Reached only for a value that none of the cases names, so a Screen added without a case here
    // comes back as nullptr.
    return nullptr;
}

std::unique_ptr<kit::ViewController> AppScreens::webPage(const QString& url)
{
    auto page = std::make_unique<xiangqingViewController>();
    // The page gets its URL before the caller can show it.
    page->setUrl(url);
    return page;
}

void AppScreens::install()
{
    // The static is built on the first call only, so every call passes the same instance, which
    // lives until the program exits.
    static AppScreens screens;
    ScreenFactory::install(&screens);
}
