/*
 * Finds the screens on show by walking down from the last window: side menu, then its centre tab
 * bar, then the first tab's navigation stack, the home controller and its shown child. Each step
 * returns null at the first link that is missing or of another type, so callers need check only
 * the result.
 */
#include "app/ShownScreens.h"

#include "content/home/KTHomeBaseController.h"
#include "content/home/KTHomeController.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/SideMenuController.h"
#include "platform/ui/screens/TabBarController.h"
#include "platform/ui/view/Window.h"

kit::SideMenuController* ShownScreens::menu()
{
    kit::Window* w = kit::Window::lastWindow();
    kit::ViewController* root = w ? w->rootViewController() : nullptr;
    return root ? root->asSideMenuController() : nullptr;
}

kit::TabBarController* ShownScreens::tabs()
{
    kit::SideMenuController* m = menu();
    kit::ViewController* centre = m ? m->centerViewController() : nullptr;
    return centre ? centre->asTabBarController() : nullptr;
}

KTHomeBaseController* ShownScreens::homeList()
{
    kit::TabBarController* t = tabs();
    if (!t || t->viewControllers().isEmpty())
        return nullptr;
    // The home tab is taken to be the first tab, and the home controller must sit at the bottom of
    // its stack, whatever has been pushed above it.
    kit::NavigationController* nav = t->viewControllers().first()->asNavigationController();
    auto* home = nav && !nav->viewControllers().isEmpty() ? qobject_cast<KTHomeController*>(nav->viewControllers().first())
                                                          : nullptr;
    // qobject_cast gives null when the shown child is not a KTHomeBaseController.
    return home ? qobject_cast<KTHomeBaseController*>(home->shownChild()) : nullptr;
}
