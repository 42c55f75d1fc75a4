#include "app/AppScreens.h"

#include "account/KTForgotController.h"
#include "account/KTLoginController.h"
#include "account/KTRegisterController.h"
#include "account/KTSliderListController.h"
#include "live/KTWelcomeLiveController.h"

namespace AppScreens {

void registerAll()
{
    using Menu = KTSliderListController::Screen;
    KTSliderListController::setScreenMaker(Menu::Login, [] { return new KTLoginController; });
    KTSliderListController::setScreenMaker(Menu::WelcomeLive,
                                           [] { return new KTWelcomeLiveController; });
    using Login = KTLoginController::Screen;
    KTLoginController::setScreenMaker(Login::Register, [] { return new KTRegisterController; });
    KTLoginController::setScreenMaker(Login::Forgot, [] { return new KTForgotController; });
}

} // namespace AppScreens
