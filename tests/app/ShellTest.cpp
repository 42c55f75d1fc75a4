/*
 * Tests the shell the application builds when it launches with a stored account: the slider root,
 * its side menu, and the tab bar controller in its centre with four tabs. SetUp stores a type "2"
 * account, launches an AppDelegate and finds the slider and tab bar through the window's root
 * controller. Each test then drives the shell by selecting tabs, posting "SLIDERNOTI", tapping
 * views and pushing screens, and advances the clock after each step so animations finish before it
 * checks. TearDown destroys the delegate first and then removes the account, so the next test
 * starts from a clean store.
 */
#include "account/menu/KTSliderListController.h"
#include "app/AppDelegate.h"
#include "app/KTSliderController.h"
#include "common/widgets/XHNavigationController.h"
#include "app/XHTabBarController.h"
#include "common/helpers/HUDHelper.h"
#include "common/account/KTAccountTool.h"
#include "platform/core/time/Clock.h"
#include "platform/core/data/NotificationCenter.h"
#include "platform/services/Analytics.h"
#include "platform/ui/view/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/view/NavigationItem.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/screens/TabBar.h"
#include "platform/ui/view/TabBarItem.h"
#include "platform/ui/view/Touch.h"
#include "platform/ui/view/Window.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The application launched with a stored account: the window with the side
// menu and the four tabs.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The account is saved before launch, because the app reads it at launch; the side menu's
        // isLogin is later expected to equal this type, 2.
        KTAccountTool::saveAccount(KTAccount::accountWithDict(
            QJsonObject{{"token", "t"}, {"type", "2"}, {"expires", 7200}}));
        // Analytics is reset before the launch, so PageViewsUnderTheirOwnNamesOnly sees only the
        // page events of this launch.
        kit::Analytics::reset();
        delegate_ = std::make_unique<AppDelegate>();
        delegate_->applicationDidFinishLaunchingWithOptions();
        // One second of clock lets the launch animations and deferred work finish before the root
        // is inspected.
        kit::Clock::advance(1.0);
        slider_ = qobject_cast<KTSliderController*>(delegate_->window()->rootViewController());
        // ASSERT in SetUp stops this test before its body runs, so later tests never dereference a
        // null slider_ or tabs_.
        ASSERT_NE(slider_, nullptr);
        tabs_ = slider_->centerViewController()->asTabBarController();
        ASSERT_NE(tabs_, nullptr);
    }
    void TearDown() override
    {
        // Destroying the delegate tears the window down before the account is removed.
        delegate_.reset();
        KTAccountTool::removeAccount();
    }
    // at() expects i to be from 0 to 3; the result is null if the tab's controller is not a
    // navigation controller.
    kit::NavigationController* tab(int i) const { return tabs_->viewControllers().at(i)->asNavigationController(); }
    static QString imageNameOf(kit::BarButtonItem* item)
    {
        // A missing item, or a custom view that is not a Button, gives an empty string, so a wrong
        // bar item fails the comparison instead of crashing.
        auto* button = item ? qobject_cast<kit::Button*>(item->customView()) : nullptr;
        return button ? button->image(kit::Control::Normal).name() : QString();
    }
    void save(const QString& name)
    {
        // mkpath creates any missing parent directories and succeeds if the directory already
        // exists.
        QDir().mkpath(VELTORA_SCREENSHOT_DIR);
        const QString path = QString(VELTORA_SCREENSHOT_DIR) + "/" + name;
        // On failure, the path is streamed into the message so the unwritable file can be found.
        EXPECT_TRUE(delegate_->window()->grab().save(path, "PNG")) << path.toStdString();
    }

    // As a member, the clock is constructed before SetUp and destroyed after TearDown, so it spans
    // the whole test.
    testing_support::VirtualClock clock_;
    std::unique_ptr<AppDelegate> delegate_;
    KTSliderController* slider_ = nullptr;
    kit::TabBarController* tabs_ = nullptr;
};

TEST_F(ShellTest, FourTabsInOrderEachInItsNavigationController)
{
    const QStringList titles{"首页", "视学堂", "关注", "数据"};
    const QStringList roots{"KTHomeController", "KTSchoolController", "KTAttViewController",
                            "KTHangqingViewController"};
    ASSERT_EQ(tabs_->viewControllers().size(), 4);
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(qobject_cast<XHNavigationController*>(tab(i))) << i;
        // value(0) returns null for an empty stack, which the next assertion catches.
        kit::ViewController* root = tab(i)->viewControllers().value(0);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->metaObject()->className(), roots[i]);
        EXPECT_EQ(root->tabBarItem()->title(), titles[i]);
        EXPECT_EQ(root->navigationItem()->title(), titles[i]);
        EXPECT_EQ(root->tabBarItem()->selectedImage().renderingMode(), kit::Image::RenderingMode::Original);
        EXPECT_FALSE(root->tabBarItem()->image().isNull());
        // The root keeps the tab bar and, once its tab is shown (a tab's
        // screen is built on its first showing), has the menu button, not the
        // back arrow.
        EXPECT_FALSE(root->hidesBottomBarWhenPushed());
        // Selecting the tab is what builds its root's view, so the loaded-view and menu-button
        // checks must come after it.
        tabs_->setSelectedIndex(i);
        EXPECT_TRUE(root->isViewLoaded());
        EXPECT_EQ(imageNameOf(root->navigationItem()->leftBarButtonItem()), "home_me");
    }
}

TEST_F(ShellTest, SelectedTabTitleInTheThemeColour)
{
    kit::TabBar* bar = tabs_->tabBar();
    // Tab 0 is selected at launch, so only its title has this colour before any selection.
    EXPECT_EQ(bar->titleColorForItem(0), QColor(58, 88, 153));
    EXPECT_NE(bar->titleColorForItem(1), QColor(58, 88, 153));
    tabs_->setSelectedIndex(2);
    // Half a second lets the tab switch finish before the title colours are read again.
    kit::Clock::advance(0.5);
    EXPECT_EQ(bar->titleColorForItem(2), QColor(58, 88, 153));
    EXPECT_NE(bar->titleColorForItem(0), QColor(58, 88, 153));
}

TEST_F(ShellTest, SliderNotificationTogglesTheMenuAndATapOnTheCentreClosesIt)
{
    EXPECT_FALSE(slider_->isLeftOpen());
    // The notification toggles the menu, so posting it twice returns to closed.
    kit::NotificationCenter::defaultCenter().post("SLIDERNOTI");
    kit::Clock::advance(1.0);
    EXPECT_TRUE(slider_->isLeftOpen());
    // 30 % of the screen's width of the centre stays in sight.
    EXPECT_DOUBLE_EQ(slider_->leftSize(), kit::Screen::mainSize().width() * 0.3);
    kit::NotificationCenter::defaultCenter().post("SLIDERNOTI");
    kit::Clock::advance(1.0);
    EXPECT_FALSE(slider_->isLeftOpen());

    // The menu button of the home screen posts it.
    auto* home = tab(0)->viewControllers().value(0);
    auto* menuButton = home->navigationItem()->leftBarButtonItem()->customView();
    // This is the same toggle as the notification, reached through the home tab's menu button.
    kit::Touch::tap(menuButton);
    kit::Clock::advance(1.0);
    ASSERT_TRUE(slider_->isLeftOpen());
    const double width = kit::Screen::mainSize().width();
    // With the centre's left edge at 70 % of the width, x = 0.85 × width lies inside its visible
    // strip; on a 375-wide screen the strip is 262.5 to 375 and the tap is at 318.75.
    kit::Touch::tap(delegate_->window(), QPointF(width * 0.85, 300));
    kit::Clock::advance(1.0);
    EXPECT_FALSE(slider_->isLeftOpen());
}

TEST_F(ShellTest, MenuShowsItsBackgroundBehindEverything)
{
    auto* menu = qobject_cast<KTSliderListController*>(slider_->leftViewController());
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(menu->view()->subviews().isEmpty());
    // The first subview is drawn below all its siblings, which is what puts the background behind
    // everything.
    auto* background = qobject_cast<kit::ImageView*>(menu->view()->subviews().first());
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->image().name(), "slider_bg");
    EXPECT_TRUE(background->isUserInteractionEnabled());
    // The background covers the slider's whole bounds, not only the menu's visible 70 %.
    EXPECT_EQ(background->frame(), slider_->view()->bounds());
    EXPECT_EQ(menu->isLogin(), 2);
}

TEST_F(ShellTest, PushBelowTheRootHidesTheTabBarAndAddsTheBackArrow)
{
    kit::NavigationController* nav = tab(0);
    auto* pushed = new kit::ViewController();
    // The push is animated, so a second of clock is needed before the bar state is checked.
    nav->pushViewController(pushed, true);
    kit::Clock::advance(1.0);
    EXPECT_TRUE(pushed->hidesBottomBarWhenPushed());
    EXPECT_EQ(imageNameOf(pushed->navigationItem()->leftBarButtonItem()), "navigative_back");
    // The tab bar's visibility follows the top controller's hidesBottomBarWhenPushed.
    EXPECT_FALSE(tabs_->tabBar()->isVisible());

    // The back arrow pops it, and the tab bar comes back.
    kit::Touch::tap(pushed->navigationItem()->leftBarButtonItem()->customView());
    kit::Clock::advance(1.0);
    // Only the root remains after the pop.
    EXPECT_EQ(nav->viewControllers().size(), 1);
    EXPECT_TRUE(tabs_->tabBar()->isVisible());
}

TEST_F(ShellTest, PageViewsUnderTheirOwnNamesOnly)
{
    using kit::Analytics;
    // KTSliderController and the home tab begin at launch, with no tab selection needed.
    QStringList begun = Analytics::pages(Analytics::Event::PageBegin);
    EXPECT_TRUE(begun.contains("KTSliderController"));
    EXPECT_TRUE(begun.contains("KTHomeController"));

    tabs_->setSelectedIndex(1);
    kit::Clock::advance(1.0);
    begun = Analytics::pages(Analytics::Event::PageBegin);
    EXPECT_TRUE(begun.contains("KTSchoolController"));
    EXPECT_TRUE(Analytics::pages(Analytics::Event::PageEnd).contains("KTHomeController"));
    // The menu is opened and stays open during the next tab switches, so its controller had a
    // chance to log if it logged at all.
    kit::NotificationCenter::defaultCenter().post("SLIDERNOTI");
    kit::Clock::advance(1.0);
    for (int i = 2; i < 4; ++i) {
        tabs_->setSelectedIndex(i);
        kit::Clock::advance(1.0);
    }
    begun = Analytics::pages(Analytics::Event::PageBegin);
    EXPECT_TRUE(begun.contains("KTAttViewController"));
    EXPECT_TRUE(begun.contains("KTHangqingViewController"));
    // Begin and end events are joined, so a container that logged either kind is caught.
    const QStringList all = begun + Analytics::pages(Analytics::Event::PageEnd);
    for (const char* silent : {"KTSliderListController", "XHTabBarController", "XHNavigationController"})
        EXPECT_FALSE(all.contains(silent)) << silent;
}

TEST_F(ShellTest, ScreenshotsOfTheHomeTabAndTheOpenMenu)
{
    const QSize size = kit::Screen::mainSize().toSize();
    // The window is sized to the main screen, so the saved images have the screen's size.
    EXPECT_EQ(delegate_->window()->size(), size);
    save("home.png");
    kit::NotificationCenter::defaultCenter().post("SLIDERNOTI");
    kit::Clock::advance(1.0);
    ASSERT_TRUE(slider_->isLeftOpen());
    // The centre moved aside: its left edge at 70 % of the width.
    const QRectF centre = slider_->centerViewController()->view()->frame();
    // This is the complement of leftSize: 70 % of the width is covered by the menu and 30 % of the
    // centre stays in sight; the tolerance absorbs rounding of the integer size.
    EXPECT_NEAR(centre.x(), size.width() * 0.7, 0.5);
    save("menu.png");

    // A pushed screen with its back arrow, under an error message.
    kit::NotificationCenter::defaultCenter().post("SLIDERNOTI");
    kit::Clock::advance(1.0);
    auto* pushed = new kit::ViewController();
    pushed->navigationItem()->setTitle("详情");
    // The push is not animated, and the HUD gets half a second to appear before the grab.
    tab(0)->pushViewController(pushed, false);
    kit::Clock::advance(1.0);
    HUDHelper::showError("请求数据失败");
    kit::Clock::advance(0.5);
    save("pushed-error.png");
}

} // namespace
