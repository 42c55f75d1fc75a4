#include "app/AppScreens.h"

#include "account/KTAboutTableViewController.h"
#include "account/KTAnQuanTableViewController.h"
#include "account/KTAttestationViewController.h"
#include "account/KTBuyController.h"
#include "account/KTDengjiViewController.h"
#include "account/KTHelpTableViewController.h"
#include "account/KTInfoController.h"
#include "account/KTLoginController.h"
#include "account/KTQianDaoViewController.h"
#include "account/KTShezhiViewController.h"
#include "account/KTForgotController.h"
#include "account/KTRegisterController.h"
#include "account/KTSliderListController.h"
#include "common/KTSeverController.h"
#include "content/KTKaiHuViewController.h"
#include "content/xiangqingViewController.h"
#include "live/KTPlayController.h"
#include "live/KTWelcomeLiveController.h"

namespace AppScreens {

void registerAll()
{
    using Menu = KTSliderListController::Screen;
    KTSliderListController::setScreenMaker(Menu::Login, [] { return new KTLoginController; });
    KTSliderListController::setScreenMaker(Menu::WelcomeLive,
                                           [] { return new KTWelcomeLiveController; });
    KTSliderListController::setScreenMaker(Menu::Wallet, [] { return new KTBuyController; });
    KTPlayController::setWalletMaker([] { return new KTBuyController; });
    KTSliderListController::setScreenMaker(Menu::Service, [] { return new KTSeverController; });
    KTBuyController::setSeverMaker([] { return new KTSeverController; });
    KTSliderListController::setScreenMaker(Menu::OpenAccount, [] { return new KTKaiHuViewController; });
    KTSliderListController::setScreenMaker(Menu::SignIn, [] { return new KTQianDaoViewController; });
    KTSliderListController::setScreenMaker(Menu::Level, [] { return new KTDengjiViewController; });
    KTSliderListController::setScreenMaker(Menu::Settings, [] { return new KTShezhiViewController; });
    KTSliderListController::setScreenMaker(Menu::Info, [] { return new KTInfoController; });
    KTSliderListController::setScreenMaker(Menu::Attestation, [] { return new KTAttestationViewController; });
    KTHelpTableViewController::setServiceMaker([] { return new KTSeverController; });
    KTShezhiViewController::setScreenMaker(KTShezhiViewController::Screen::AccountSecurity,
                                           [] { return new KTAnQuanTableViewController; });
    KTAboutTableViewController::setWebPageMaker([](const QString& url) {
        auto* page = new xiangqingViewController;
        page->setUrl(url);
        return page;
    });
    using Login = KTLoginController::Screen;
    KTLoginController::setScreenMaker(Login::Register, [] { return new KTRegisterController; });
    KTLoginController::setScreenMaker(Login::Forgot, [] { return new KTForgotController; });
}

} // namespace AppScreens
