/*
 * Sets the shared navigation bar look the first time one of these controllers is made, then acts
 * as a navigation controller. Each screen pushed onto a non-empty stack hides the bottom bar and
 * gets a back button that pops with animation.
 */
#include "common/widgets/XHNavigationController.h"

#include "common/widgets/JXBarButtonItem.h"
#include "platform/ui/view/BarButtonItem.h"
#include "platform/ui/graphics/Color.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/screens/NavigationBar.h"
#include "platform/ui/view/NavigationItem.h"

XHNavigationController::XHNavigationController(kit::ViewController* root, QObject* parent)
    : kit::NavigationController(nullptr, parent)
{
    // A static flag makes the appearance setup run once per process, however many controllers are
    // made.
    initializeClass();
    // Goes through the overriding push; the stack is still empty, so the root gets no back button.
    if (root)
        pushViewController(root, false);
}

void XHNavigationController::initializeClass()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    setupBarButtonItem();
    setupnavigationBarTheme();
    // Set after both setup functions have run.
    kit::NavigationBar::appearance().tintColor = kit::Color::whiteColor();
}

void XHNavigationController::setupBarButtonItem()
{
    auto& a = kit::NavigationBar::appearance();
    a.itemFont = kit::Font::system(14);
    a.itemColor = kit::Color::orange();
    a.itemHighlightedColor = kit::Color::black();
    a.itemDisabledColor = kit::Color::lightGray();
}

void XHNavigationController::setupnavigationBarTheme()
{
    auto& a = kit::NavigationBar::appearance();
    a.backgroundImage = kit::Image::named("nav");
    a.titleColor = kit::Color::whiteColor();
}

void XHNavigationController::pushViewController(kit::ViewController* vc, bool animated)
{
    // Only screens above the root are changed, so the root keeps its own left item.
    if (!viewControllers().isEmpty()) {
        vc->setHidesBottomBarWhenPushed(true);
        vc->navigationItem()->setLeftBarButtonItem(
            JXBarButtonItem::itemWithImageName("navigative_back", "navigative_back", this, [this] { back(); }));
    }
    kit::NavigationController::pushViewController(vc, animated);
}

void XHNavigationController::back()
{
    popViewController(true);
}
