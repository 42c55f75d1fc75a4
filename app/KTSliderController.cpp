/*
 * The root container puts the tab bar in the centre and the side menu on the left when its view
 * loads. Whenever "SLIDERNOTI" is posted it toggles the menu. It also reports analytics page views
 * under its own name as it appears and disappears.
 */
#include "app/KTSliderController.h"

#include "account/menu/KTSliderListController.h"
#include "app/XHTabBarController.h"
#include "platform/core/data/NotificationCenter.h"
#include "platform/services/Analytics.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/graphics/Screen.h"

KTSliderController::KTSliderController(QObject* parent) : kit::SideMenuController(parent) {}

KTSliderController::~KTSliderController()
{
    // Drops every observation held for this object, including the "SLIDERNOTI" one from
    // viewDidLoad, so a later post cannot reach a destroyed controller.
    kit::NotificationCenter::defaultCenter().removeAll(this);
}

void KTSliderController::viewDidLoad()
{
    kit::SideMenuController::viewDidLoad();
    setupView();
    // Each post toggles the menu, so two posts in a row leave it as it was.
    kit::NotificationCenter::defaultCenter().observe("SLIDERNOTI", this,
                                                     [this](const kit::Notification&) { setupSlider(); });
}

void KTSliderController::setupView()
{
    setCenterViewController(new XHTabBarController());

    // The menu is built when it first opens: its picture goes under it then.
    auto* menu = new KTSliderListController();
    // The menu's view loads lazily, so the background can be added only once viewLoaded fires. It
    // is sized to this container's bounds, not the menu's, and index 0 puts it beneath the menu's
    // own subviews.
    connect(menu, &kit::ViewController::viewLoaded, this, [this, menu] {
        auto* background = new kit::ImageView(kit::Image::named("slider_bg"));
        background->setUserInteractionEnabled(true);
        background->setFrame(view()->bounds());
        menu->view()->insertSubview(background, 0);
    });
    setLeftViewController(menu);

    // The centre keeps 30 % of the screen's width in sight while the menu is open;
    // the container opens without bouncing.
    setLeftSize(kit::Screen::mainSize().width() * 0.3);
}

void KTSliderController::setupSlider()
{
    // Goes by the current state, and both directions animate.
    if (isLeftOpen())
        closeLeft(true);
    else
        openLeft(true);
}

void KTSliderController::viewWillAppear(bool animated)
{
    kit::SideMenuController::viewWillAppear(animated);
    // Paired with endPageView in viewWillDisappear under the same page name.
    kit::Analytics::beginPageView("KTSliderController");
}

void KTSliderController::viewWillDisappear(bool animated)
{
    kit::SideMenuController::viewWillDisappear(animated);
    kit::Analytics::endPageView("KTSliderController");
}
