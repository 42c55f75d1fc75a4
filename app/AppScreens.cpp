#include "app/AppScreens.h"

#include "account/KTLoginController.h"
#include "account/KTAttestationViewController.h"
#include "account/KTDengjiViewController.h"
#include "account/KTInfoController.h"
#include "account/KTShezhiViewController.h"
#include "account/KTQianDaoViewController.h"
#include "account/KTSliderListController.h"
#include "live/KTWelcomeLiveController.h"

namespace AppScreens {

void registerAll()
{
    using Menu = KTSliderListController::Screen;
    KTSliderListController::setScreenMaker(Menu::Login, [] { return new KTLoginController; });
    KTSliderListController::setScreenMaker(Menu::WelcomeLive,
                                           [] { return new KTWelcomeLiveController; });
    KTSliderListController::setScreenMaker(Menu::SignIn, [] { return new KTQianDaoViewController; });
    KTSliderListController::setScreenMaker(Menu::Level, [] { return new KTDengjiViewController; });
    KTSliderListController::setScreenMaker(Menu::Settings, [] { return new KTShezhiViewController; });
    KTSliderListController::setScreenMaker(Menu::Info, [] { return new KTInfoController; });
    KTSliderListController::setScreenMaker(Menu::Attestation, [] { return new KTAttestationViewController; });
}

} // namespace AppScreens
