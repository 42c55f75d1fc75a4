#include "app/AppScreens.h"

#include "account/KTBuyController.h"
#include "account/KTLoginController.h"
#include "account/KTSliderListController.h"
#include "common/KTSeverController.h"
#include "live/KTPlayController.h"
#include "content/KTKaiHuViewController.h"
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
}

} // namespace AppScreens
