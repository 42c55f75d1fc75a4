/*
 * Opens the page behind the side menu's fifth row as a logged-in user. It checks the page's title
 * and picture size, that every touch on it raises the same one-button alert, and that its back
 * button leaves without one. openPage launches through MenuFixture, taps the row, and steps the
 * clock 0.1 s. It then keeps the presented navigation controller in nav_ for later checks, and
 * closeAlert answers the alert with its only button.
 */
#include "common/widgets/XHNavigationController.h"
#include "content/home/KTKaiHuViewController.h"
#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/view/BarButtonItem.h"
#include "platform/ui/view/NavigationItem.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/view/Touch.h"
#include "tests/app/MenuFixture.h"

namespace {

class KaiHuTest : public MenuFixture {
protected:
    // The menu's "开户" row, tapped: the page it put up.
    KTKaiHuViewController* openPage()
    {
        launch(loggedIn("13800000001"));
        openMenu();
        // Row index 4 is the menu's fifth row.
        kit::Touch::tap(menu_->tableView()->cellForRow(kit::IndexPath::forRow(4, 0)));
        kit::Clock::advance(0.1);
        auto* nav = qobject_cast<XHNavigationController*>(slider_->presentedViewController());
        EXPECT_NE(nav, nullptr);
        nav_ = nav;
        // The page is the navigation controller's first view controller. Null is returned when no
        // navigation controller was presented.
        return nav ? qobject_cast<KTKaiHuViewController*>(nav->viewControllers().value(0)) : nullptr;
    }
    void closeAlert()
    {
        ASSERT_TRUE(testing_support::answerAlert("返回"));
        EXPECT_EQ(kit::AlertController::visibleAlert(), nullptr);
    }
    // Null until openPage finds the presented navigation controller.
    XHNavigationController* nav_ = nullptr;
};

TEST_F(KaiHuTest, EveryTouchOnThePageAnswersComingSoon)
{
    KTKaiHuViewController* page = openPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->navigationItem()->title(), "开户");
    // As wide as the screen and as high as it less the status and navigation bar.
    const QSizeF screen = kit::Screen::mainSize();
    EXPECT_EQ(page->pictureView()->frame(), QRectF(0, 0, screen.width(), screen.height() - 64));
    EXPECT_EQ(kit::AlertController::visibleAlert(), nullptr);

    // Anywhere on the page, again and again: each touch shows the alert.
    const QRectF bounds = page->view()->bounds();
    // The first point comes again at the end, to show that the alert returns after it has been
    // closed.
    for (QPointF at : {QPointF(100, 100), QPointF(bounds.width() - 5, bounds.height() - 5), QPointF(100, 100)}) {
        // Down and up at the same spot, with no time or travel between them.
        kit::Touch::down(page->view(), at);
        kit::Touch::up(page->view(), at);
        kit::Clock::advance(1.0);
        kit::AlertController* alert = kit::AlertController::visibleAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->alertTitle(), "提示");
        EXPECT_EQ(alert->message(), "敬请期待");
        ASSERT_EQ(alert->actions().size(), 1);
        EXPECT_EQ(alert->actions().first()->title(), "返回");
        closeAlert();
        EXPECT_EQ(nav_->topViewController(), page); // the page stays
    }
}

TEST_F(KaiHuTest, BackButtonLeavesWithoutAlert)
{
    KTKaiHuViewController* page = openPage();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->navigationItem()->leftBarButtonItem(), nullptr);
    kit::View* back = page->navigationItem()->leftBarButtonItem()->customView();
    ASSERT_NE(back, nullptr);
    kit::Touch::tap(back);
    EXPECT_EQ(slider_->presentedViewController(), nullptr); // not animated: gone at once
    kit::Clock::advance(1.0);
    EXPECT_EQ(kit::AlertController::visibleAlert(), nullptr);
}

} // namespace
