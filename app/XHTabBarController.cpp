/*
 * Builds the four tabs when the view loads. Each screen gets its title on its navigation item and
 * is wrapped in a new XHNavigationController. Both the screen's tab item and the wrapper's then
 * get the same title, pictures and selected colour, and the wrapper is added as a tab.
 */
#include "app/XHTabBarController.h"

#include "common/widgets/XHNavigationController.h"
#include "common/helpers/ColorExtensions.h"
#include "common/helpers/XHImage.h"
#include "content/follow/KTAttViewController.h"
#include "content/data/KTHangqingViewController.h"
#include "content/home/KTHomeController.h"
#include "content/school/KTSchoolController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/view/NavigationItem.h"
#include "platform/ui/view/TabBarItem.h"

XHTabBarController::XHTabBarController(QObject* parent) : kit::TabBarController(parent) {}

void XHTabBarController::viewDidLoad()
{
    kit::TabBarController::viewDidLoad();
    // The order of these calls is the tab order. ShownScreens::homeList looks for the home screen
    // in the first tab, so KTHomeController has to stay first.
    setupChildControllers();
}

void XHTabBarController::setupChildControllers()
{
    addOneChildViewControllerToTabBar(new KTHomeController(), "首页", "home_home", "home_home_select");
    addOneChildViewControllerToTabBar(new KTSchoolController(), "视学堂", "school_nomal", "school_nomal_select");
    addOneChildViewControllerToTabBar(new KTAttViewController(), "关注", "attention_attention",
                                      "attention_attention_select");
    addOneChildViewControllerToTabBar(new KTHangqingViewController(), "数据", "market_market",
                                      "market_market_select");
}

void XHTabBarController::addOneChildViewControllerToTabBar(kit::ViewController* vc, const QString& title,
                                                           const QString& nomalImageName,
                                                           const QString& selectImageName)
{
    // The navigation item's title is set before wrapping, so the navigation controller finds it
    // already in place.
    vc->navigationItem()->setTitle(title);
    auto* nav = new XHNavigationController(vc);
    // The tab shows the navigation controller's item; the screen carries the
    // same one as its own.
    for (kit::TabBarItem* item : {vc->tabBarItem(), nav->tabBarItem()}) {
        item->setTitle(title);
        item->setImage(kit::Image::named(nomalImageName));
        // The selected picture goes through XHImage rather than kit::Image::named, which loads the
        // normal picture.
        item->setSelectedImage(XHImage::originalImageWithImageName(selectImageName));
        item->setSelectedTitleColor(ColorExtensions::themeColor());
    }
    // Tabs appear in the order addTab is called.
    addTab(nav);
}
