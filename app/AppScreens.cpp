#include "app/AppScreens.h"

#include "account/KTLoginController.h"
#include "account/KTSliderListController.h"
#include "content/KTKaiHuViewController.h"
#include "live/KTWelcomeLiveController.h"

namespace AppScreens {

void registerAll()
{
    using Menu = KTSliderListController::Screen;
    KTSliderListController::setScreenMaker(Menu::Login, [] { return new KTLoginController; });
    KTSliderListController::setScreenMaker(Menu::WelcomeLive,
                                           [] { return new KTWelcomeLiveController; });
    KTSliderListController::setScreenMaker(Menu::OpenAccount, [] { return new KTKaiHuViewController; });
}

} // namespace AppScreens
