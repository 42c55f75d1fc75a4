#include "app/AppScreens.h"

#include "account/settings/KTAboutTableViewController.h"
#include "account/settings/KTAnQuanTableViewController.h"
#include "account/profile/KTAttestationViewController.h"
#include "account/wallet/KTBuyController.h"
#include "account/rewards/KTDengjiViewController.h"
#include "account/settings/KTHelpTableViewController.h"
#include "account/profile/KTInfoController.h"
#include "account/login/KTLoginController.h"
#include "account/rewards/KTQianDaoViewController.h"
#include "account/settings/KTShezhiViewController.h"
#include "account/login/KTForgotController.h"
#include "account/login/KTRegisterController.h"
#include "account/menu/KTSliderListController.h"
#include "account/service/KTSeverController.h"
#include "content/home/KTKaiHuViewController.h"
#include "content/data/xiangqingViewController.h"
#include "live/room/KTPlayController.h"
#include "live/golive/KTWelcomeLiveController.h"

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
