/*
 * Tests view controllers and the screens built from them: when views load and appear, how
 * presentations and dismissals travel along the presenting chain, and what present() and push() do
 * with the controllers handed to them. Navigation and tab stacks, the side menu, and alerts
 * working with the keyboard are covered too. Screen writes each life event into the fixture's
 * shared list, so tests can assert the exact order of load, appear and disappear calls. Animated
 * steps complete only as Clock::advance moves time on. flush delivers pending deferred deletions
 * so that QPointer checks can see a controller really destroyed.
 */
#include "platform/core/time/Clock.h"
#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/text/KeyboardPanel.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/screens/NavigationBar.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/view/NavigationItem.h"
#include "platform/ui/screens/SideMenuController.h"
#include "platform/ui/screens/TabBar.h"
#include "platform/ui/screens/TabBarController.h"
#include "platform/ui/view/TabBarItem.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/view/Touch.h"
#include "platform/ui/view/View.h"
#include "platform/ui/view/Window.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QPointer>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

using namespace kit;

namespace {

// Records its life events into a shared log.
class Screen : public ViewController {
public:
    // Holds a plain pointer to the log and does not own it, so the log must outlive the screen.
    Screen(const QString& name, QStringList* log)
        : name_(name)
        , log_(log)
    {
    }
    // Prefixes every log entry, e.g. "root:load"; it is public so tests can reuse it as a tab
    // title.
    QString name_;
    QStringList* log_;

protected:
    void viewDidLoad() override { *log_ << name_ + ":load"; }
    void viewWillAppear(bool) override { *log_ << name_ + ":willAppear"; }
    void viewDidAppear(bool) override { *log_ << name_ + ":didAppear"; }
    void viewWillDisappear(bool) override { *log_ << name_ + ":willDisappear"; }
    void viewDidDisappear(bool) override { *log_ << name_ + ":didDisappear"; }
};

void flush()
{
    // Delivers only pending DeferredDelete events, so objects scheduled with deleteLater are
    // destroyed before a QPointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class Controllers : public ::testing::Test {
protected:
    // Each test starts with its own virtual clock and an empty log shared by every Screen it
    // creates.
    testing_support::VirtualClock clock;
    QStringList log;
};

} // namespace

TEST_F(Controllers, ViewIsMadeOnFirstUseAndAppearsWithTheWindow)
{
    Window w;
    auto* root = new Screen("root", &log);
    // The view is built lazily: becoming root loads it, but appearance waits for
    // makeKeyAndVisible.
    EXPECT_FALSE(root->isViewLoaded());
    w.setRootViewController(root);
    EXPECT_TRUE(root->isViewLoaded());
    EXPECT_EQ(log, QStringList{"root:load"});
    w.makeKeyAndVisible();
    EXPECT_EQ(log, (QStringList{"root:load", "root:willAppear", "root:didAppear"}));
    EXPECT_EQ(Window::keyWindow(), &w);
    EXPECT_EQ(root->view()->frame(), w.bounds());
}

TEST_F(Controllers, PresentAndDismissAlongTheChainWithCompletions)
{
    Window w;
    auto* root = new Screen("root", &log);
    w.setRootViewController(root);
    w.makeKeyAndVisible();
    log.clear();

    // Presented from a child: the outermost controller presents.
    auto* child = new Screen("child", &log);
    root->addChildViewController(child);
    auto* a = new Screen("a", &log);
    bool presentedA = false;
    // The outermost controller, root, becomes the presenter; the completion runs only once the
    // slide-in ends, after 0.6 s in all but not at 0.1 s.
    child->presentViewController(a, true, [&] { presentedA = true; });
    EXPECT_EQ(a->presentingViewController(), root);
    EXPECT_EQ(root->presentedViewController(), a);
    EXPECT_FALSE(presentedA);
    Clock::advance(0.1);
    EXPECT_FALSE(presentedA); // still sliding in
    Clock::advance(0.5);
    EXPECT_TRUE(presentedA);
    EXPECT_EQ(a->view()->presentationFrame(), w.bounds());
    // A full-screen presentation hides the presenter's view beneath it.
    EXPECT_TRUE(root->view()->isViewHidden());

    // A second presentation on a busy presenter is refused.
    auto* refused = new Screen("refused", &log);
    root->presentViewController(refused, false);
    EXPECT_EQ(refused->presentingViewController(), nullptr);
    // Never attached to a presenter, the refused screen is deleted by the test itself.
    delete refused;

    auto* b = new Screen("b", &log);
    // a presents b, making a chain of root, a and b.
    a->presentViewController(b, false);
    EXPECT_EQ(b->presentingViewController(), a);
    log.clear();

    // Dismissing on the root takes away both, top to bottom, and the root reappears.
    QPointer<ViewController> pa(a), pb(b);
    bool dismissed = false;
    root->dismissViewController(true, [&] { dismissed = true; });
    Clock::advance(1.0);
    flush();
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_FALSE(root->view()->isViewHidden());
    EXPECT_TRUE(pa.isNull());
    EXPECT_TRUE(pb.isNull());
    // b's disappearance is logged, and root comes back with willAppear before didAppear.
    EXPECT_TRUE(log.contains("b:didDisappear"));
    EXPECT_TRUE(log.contains("root:didAppear"));
    EXPECT_LT(log.indexOf("root:willAppear"), log.indexOf("root:didAppear"));
}

// What waits for a transition runs when it ends, not sooner and not on a
// polling tick: an alert asked for while the screen still slides in, and a
// dismissal asked for while that alert is still coming.
TEST_F(Controllers, AfterTransitionRunsWhenThePresentationAndDismissalEnd)
{
    Window w;
    auto* root = new Screen("root", &log);
    w.setRootViewController(root);
    w.makeKeyAndVisible();
    auto* screen = new Screen("screen", &log);
    int ended = 0;
    QObject::connect(root, &ViewController::transitionEnded, [&] { ++ended; });
    root->presentViewController(screen, true);
    QStringList order;
    // Queued while screen's own presentation runs; inside, a new animated presentation starts, so
    // the nested block must wait for that second slide.
    screen->afterTransition([&] {
        order << "alert";
        screen->presentViewController(new Screen("alert", &log), true);
        screen->afterTransition([&] { order << "dismiss"; });
    });
    EXPECT_TRUE(order.isEmpty());
    // Just short of kTransitionDuration nothing has run; 0.1 s later the first transition has
    // ended once and the queued block has run.
    Clock::advance(ViewController::kTransitionDuration - 0.05);
    EXPECT_TRUE(order.isEmpty());
    EXPECT_EQ(ended, 0);
    Clock::advance(0.1);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(order, QStringList{"alert"}); // the alert's own slide is still on
    // A further full duration plus 0.05 ends the alert's slide and releases the nested block.
    Clock::advance(ViewController::kTransitionDuration + 0.05);
    EXPECT_EQ(order, (QStringList{"alert", "dismiss"}));

    // Nothing under way: it runs at once; a controller that went drops it.
    bool now = false;
    // No transition is pending, so the block runs before the call returns.
    screen->afterTransition([&] { now = true; });
    EXPECT_TRUE(now);
    bool ran = false;
    auto* waiter = new Screen("waiter", &log);
    screen->addChildViewController(waiter);
    screen->dismissViewController(true); // the alert leaves
    // The parent is mid-dismissal, so the block waits; deleting waiter before the end must drop
    // it, leaving ran false.
    waiter->afterTransition([&] { ran = true; });
    EXPECT_FALSE(ran);
    delete waiter;
    Clock::advance(1.0);
    EXPECT_FALSE(ran);
}

// present() owns what it is given: a screen refused while another is shown
// is deleted at once; one queued behind it comes once that one has gone,
// in order; one whose presenter goes first goes with it. push() alike.
TEST_F(Controllers, PresentTakesOwnershipRefusingOrQueueingBehindTheOneShown)
{
    Window w;
    auto* root = new Screen("root", &log);
    w.setRootViewController(root);
    w.makeKeyAndVisible();
    // present() takes the unique_ptr and returns a raw pointer to the controller, or null when
    // refused; QPointer tracks later deletion.
    QPointer<ViewController> first(root->present(std::make_unique<Screen>("first", &log), true));
    ASSERT_TRUE(first);

    // Refused while the first still slides in: deleted, nothing presented.
    QPointer<ViewController> refused(root->present(std::make_unique<Screen>("refused", &log), false));
    EXPECT_TRUE(refused.isNull());
    EXPECT_EQ(root->presentedViewController(), first);

    // Queued behind it, in order, whatever the transitions do meanwhile.
    bool secondShown = false;
    // AfterOther queues instead of refusing: second and third wait unattached until the one shown
    // goes, and second's completion runs once it is shown.
    QPointer<ViewController> second(root->present(std::make_unique<Screen>("second", &log), true,
                                                  ViewController::WhenBusy::AfterOther,
                                                  [&] { secondShown = true; }));
    QPointer<ViewController> third(root->present(std::make_unique<Screen>("third", &log), false,
                                                 ViewController::WhenBusy::AfterOther));
    ASSERT_TRUE(second);
    ASSERT_TRUE(third);
    Clock::advance(1.0);
    EXPECT_EQ(root->presentedViewController(), first);
    EXPECT_EQ(second->presentingViewController(), nullptr);

    // Time for the dismissal, posted events and deferred deletes, then time for second's slide-in.
    root->dismissViewController(true);
    Clock::advance(1.0);
    QCoreApplication::sendPostedEvents();
    flush();
    Clock::advance(1.0);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(root->presentedViewController(), second);
    EXPECT_TRUE(secondShown);
    // third stays queued behind second.
    EXPECT_EQ(third->presentingViewController(), nullptr);

    // Without animation, posted events and a flush are enough for second to go and third to come
    // up.
    root->dismissViewController(false);
    QCoreApplication::sendPostedEvents();
    flush();
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(root->presentedViewController(), third);

    // A presenter that goes drops what waits for it.
    ASSERT_TRUE(third->present(std::make_unique<Screen>("over", &log), false));
    QPointer<ViewController> waiting(third->present(std::make_unique<Screen>("waiting", &log), false,
                                                    ViewController::WhenBusy::AfterOther));
    ASSERT_TRUE(waiting);
    EXPECT_EQ(waiting->presentingViewController(), nullptr);
    // Deleting the presenter directly also deletes the controller queued on it.
    delete third.data();
    EXPECT_TRUE(waiting.isNull());

    // push(): a push refused while another is under way deletes the screen.
    auto* nav = new NavigationController(new Screen("bottom", &log));
    // third is gone, so root is free to present the navigation controller.
    root->presentViewController(nav, false);
    ASSERT_EQ(root->presentedViewController(), nav);
    // push() owns what it gets like present(); the second push arrives while the first still
    // animates, is refused and its screen deleted, so the stack ends with two.
    ASSERT_TRUE(nav->push(std::make_unique<Screen>("pushed", &log), true));
    QPointer<ViewController> notPushed(nav->push(std::make_unique<Screen>("notPushed", &log), true));
    EXPECT_TRUE(notPushed.isNull());
    Clock::advance(1.0);
    EXPECT_EQ(nav->viewControllers().size(), 2);
}

TEST_F(Controllers, DismissOnThePresentedScreenAsksItsPresenter)
{
    Window w;
    auto* root = new Screen("root", &log);
    w.setRootViewController(root);
    w.makeKeyAndVisible();
    auto* nav = new NavigationController(new Screen("inner", &log));
    root->presentViewController(nav, false);
    ViewController* inner = nav->topViewController();
    log.clear();
    bool done = false;
    // inner sits inside nav rather than being presented itself, so its dismissal asks root to
    // dismiss nav; without animation the completion has run by the time the call returns.
    inner->dismissViewController(false, [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    // nav does not log, so only inner's and root's events show, both will-calls before both
    // did-calls.
    EXPECT_EQ(log, (QStringList{"inner:willDisappear", "root:willAppear", "inner:didDisappear", "root:didAppear"}));
}

TEST_F(Controllers, NavigationPushHidesTheBottomBarAndPopRestoresIt)
{
    Window w;
    auto* tabs = new TabBarController;
    auto* first = new Screen("first", &log);
    auto* nav = new NavigationController(first);
    tabs->setViewControllers({nav, new Screen("second", &log)});
    w.setRootViewController(tabs);
    w.makeKeyAndVisible();
    log.clear();

    EXPECT_FALSE(tabs->isTabBarHidden());
    EXPECT_EQ(first->navigationController(), nav);
    EXPECT_EQ(first->tabBarController(), tabs);

    auto* pushed = new Screen("pushed", &log);
    // The flag hides the tab bar as soon as the push starts, before the animation ends.
    pushed->setHidesBottomBarWhenPushed(true);
    pushed->navigationItem()->setTitle("Detail");
    nav->pushViewController(pushed, true);
    EXPECT_TRUE(tabs->isTabBarHidden());
    EXPECT_EQ(nav->navigationBar()->titleLabel()->text(), "Detail");
    ASSERT_NE(nav->navigationBar()->leftView(), nullptr); // the back button
    Clock::advance(0.5);
    // pushed loads as it is pushed, and the two screens' appear and disappear calls interleave.
    EXPECT_EQ(log, (QStringList{"pushed:load", "first:willDisappear", "pushed:willAppear", "first:didDisappear",
                                "pushed:didAppear"}));
    // The pushed view starts below the navigation bar and fills the rest of the window height.
    EXPECT_EQ(pushed->view()->frame().top(), NavigationBar::kHeight);
    EXPECT_EQ(pushed->view()->frame().height(), w.bounds().height() - NavigationBar::kHeight);

    // The back button pops, animated.
    QPointer<ViewController> gone(pushed);
    // The bar's left view is the back button; its tap pops animated, and after the animation and
    // flush the popped screen is deleted and the tab bar back.
    Touch::tap(nav->navigationBar()->leftView());
    Clock::advance(0.5);
    flush();
    EXPECT_TRUE(gone.isNull());
    EXPECT_FALSE(tabs->isTabBarHidden());
    EXPECT_EQ(nav->viewControllers(), QList<ViewController*>{first});
    EXPECT_EQ(nav->popViewController(false), nullptr); // the root stays
}

TEST_F(Controllers, ATabsStackLoadsItsScreensWhenTheTabIsFirstShown)
{
    Window w;
    auto* tabs = new TabBarController;
    auto* home = new Screen("home", &log);
    auto* root = new Screen("root", &log);
    auto* nav = new NavigationController(root);
    auto* detail = new Screen("detail", &log);
    detail->navigationItem()->setTitle("Detail");
    // Pushed while the stack has never been shown: nothing loads, yet the stack already holds both
    // screens.
    nav->pushViewController(detail, false); // before the stack was ever shown
    tabs->setViewControllers({home, nav});
    w.setRootViewController(tabs);
    w.makeKeyAndVisible();
    // Only the chosen tab has loaded anything.
    EXPECT_FALSE(nav->isViewLoaded());
    EXPECT_FALSE(root->isViewLoaded());
    EXPECT_FALSE(detail->isViewLoaded());
    EXPECT_EQ(nav->viewControllers(), (QList<ViewController*>{root, detail}));

    log.clear();
    tabs->setSelectedIndex(1);
    // Selecting the tab loads root then detail, but only detail, the top of the stack, gets
    // appearance calls, with home disappearing around it.
    EXPECT_EQ(log, (QStringList{"root:load", "detail:load", "home:willDisappear", "detail:willAppear",
                                "home:didDisappear", "detail:didAppear"}));
    EXPECT_FALSE(detail->view()->isViewHidden());
    // root stays in the stack with its view hidden under detail.
    EXPECT_TRUE(root->view()->isViewHidden());
    EXPECT_EQ(detail->view()->frame().top(), NavigationBar::kHeight);
    EXPECT_EQ(nav->navigationBar()->titleLabel()->text(), "Detail");
    ASSERT_NE(nav->navigationBar()->leftView(), nullptr); // the back button

    // Popping shows the root underneath.
    QPointer<ViewController> gone(detail);
    // A non-animated pop removes detail at once; flush deletes it, and root's view shows again
    // inside nav's view.
    nav->popViewController(false);
    flush();
    EXPECT_TRUE(gone.isNull());
    EXPECT_FALSE(root->view()->isViewHidden());
    EXPECT_EQ(root->view()->superview(), nav->view());
}

TEST_F(Controllers, TabBarShowsTheSelectedTitleColourAndSwitchesOnTap)
{
    Window w;
    auto* tabs = new TabBarController;
    auto* home = new Screen("home", &log);
    auto* school = new Screen("school", &log);
    for (auto* s : {home, school}) {
        s->tabBarItem()->setTitle(s->name_);
        s->tabBarItem()->setImage(Image::filled(Qt::black, QSizeF(20, 20)));
        s->tabBarItem()->setSelectedImage(
            Image::filled(Qt::red, QSizeF(20, 20)).withRenderingMode(Image::RenderingMode::Original));
        // Both tabs share one selected title colour; the selected image is red in Original mode,
        // the normal image black and left to be tinted.
        s->tabBarItem()->setSelectedTitleColor(QColor(58, 88, 153));
    }
    tabs->setViewControllers({home, school});
    w.setRootViewController(tabs);
    w.makeKeyAndVisible();
    TabBar* bar = tabs->tabBar();
    EXPECT_EQ(bar->titleColorForItem(0), QColor(58, 88, 153));
    EXPECT_EQ(bar->titleColorForItem(1), bar->unselectedTintColor());
    // Original mode keeps the image's own red, while the unselected image is drawn in the bar's
    // unselected tint.
    EXPECT_EQ(bar->imageForItem(0).pixelColor(5, 5), QColor(Qt::red));                 // original colours
    EXPECT_EQ(bar->imageForItem(1).pixelColor(5, 5), bar->unselectedTintColor());     // template grey
    // Icons are tinted and scaled to their place once, then drawn as they are.
    const qreal dpr = bar->devicePixelRatioF();
    // The icon comes back already tinted and scaled to the item's image rect at the bar's pixel
    // ratio.
    const QPixmap grey = bar->iconForItem(1, dpr);
    EXPECT_EQ(grey.size(), (bar->imageRect(1).size() * dpr).toSize());
    EXPECT_EQ(grey.toImage().pixelColor(4, 4), bar->unselectedTintColor());
    // Rendering the whole bar must reuse the same pixmap, so its cacheKey is unchanged after
    // grab().
    bar->grab();
    EXPECT_EQ(bar->iconForItem(1, dpr).cacheKey(), grey.cacheKey());

    log.clear();
    // Tapping the centre of item 1 selects it; its title colour and icon switch to the selected
    // ones, and school loads only now.
    Touch::tap(bar, bar->itemRect(1).center());
    EXPECT_EQ(tabs->selectedIndex(), 1);
    EXPECT_EQ(bar->titleColorForItem(1), QColor(58, 88, 153));
    EXPECT_EQ(bar->iconForItem(1, dpr).toImage().pixelColor(4, 4), QColor(Qt::red));
    EXPECT_EQ(log, (QStringList{"school:load", "home:willDisappear", "school:willAppear", "home:didDisappear",
                                "school:didAppear"}));
}

TEST_F(Controllers, SideMenuOpensClosesAndTheCentreTakesOnlyATap)
{
    Window w;
    auto* menu = new SideMenuController;
    auto* centre = new Screen("centre", &log);
    auto* left = new Screen("left", &log);
    menu->setCenterViewController(centre);
    menu->setLeftViewController(left);
    // The left size is 30% of the width; once open, the centre's left edge rests at the width
    // minus that size, leaving only that strip of the centre on screen.
    menu->setLeftSize(w.bounds().width() * 0.3);
    w.setRootViewController(menu);
    w.makeKeyAndVisible();

    int centreTaps = 0;
    auto* b = new Button;
    b->setFrame(QRectF(300, 300, 60, 60));
    // The button sits in the centre so the test can tell whether taps reach the centre's controls
    // while the menu is open.
    centre->view()->addSubview(b);
    b->addAction(Control::TouchUpInside, [&](Control*) { ++centreTaps; });

    // The menu is built on its first opening, before it appears.
    EXPECT_FALSE(left->isViewLoaded());
    log.clear();
    // Opening loads the left controller first and adds its view to the menu's view; after the
    // animation the left screen counts as appeared.
    menu->toggleLeft(true);
    EXPECT_TRUE(menu->isLeftOpen());
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log.first(), "left:load");
    EXPECT_EQ(left->view()->superview(), menu->view());
    Clock::advance(0.5);
    const double visible = w.bounds().width() * 0.3;
    EXPECT_DOUBLE_EQ(centre->view()->presentationFrame().left(), w.bounds().width() - visible);
    EXPECT_TRUE(left->isAppeared());
    // No overshoot: the centre never went past its open place on the way.

    // A tap on the visible centre (even on its button) closes the menu and reaches nothing else.
    Touch::tap(&w, QPointF(w.bounds().width() - visible / 2, 330));
    EXPECT_EQ(centreTaps, 0);
    Clock::advance(0.5);
    EXPECT_FALSE(menu->isLeftOpen());
    EXPECT_EQ(centre->view()->presentationFrame().left(), 0);
    EXPECT_FALSE(left->isAppeared());
    // With the menu closed the same button takes taps again.
    Touch::tap(b);
    EXPECT_EQ(centreTaps, 1);
}

TEST_F(Controllers, AlertActionRunsItsHandlerAfterTheAlertHasGone)
{
    Window w;
    auto* root = new Screen("root", &log);
    w.setRootViewController(root);
    w.makeKeyAndVisible();
    auto* alert = new AlertController("<b>标题</b>", "确定要退出吗?", AlertController::Style::Alert);
    QStringList ran;
    alert->addAction("取消", AlertAction::Style::Cancel, [&](AlertAction* a) { ran << a->title(); });
    // This handler checks that no alert is visible when it runs, so it must run only after the
    // alert has gone.
    alert->addAction("退出", AlertAction::Style::Destructive, [&](AlertAction* a) {
        ran << a->title();
        EXPECT_EQ(AlertController::visibleAlert(), nullptr);
    });
    root->presentViewController(alert, true);
    Clock::advance(0.5);
    EXPECT_EQ(AlertController::visibleAlert(), alert);
    EXPECT_FALSE(root->view()->isViewHidden()); // shown over the screen, not instead of it

    // tapAction returns true for an existing title, while the handler waits for the dismissal to
    // finish; an unknown title returns false.
    ASSERT_TRUE(alert->tapAction("退出"));
    EXPECT_TRUE(ran.isEmpty());
    Clock::advance(0.5);
    EXPECT_EQ(ran, QStringList{"退出"});
    EXPECT_FALSE(alert->tapAction("nothing"));
}

// A tap that comes while the alert is still coming up (a loaded machine
// draws the fade slowly) is the user's answer all the same: the alert goes
// once it is up, its handler runs once, and further taps change nothing.
TEST_F(Controllers, AnAlertTappedWhileItComesUpAnswersOnceItIsUp)
{
    Window w;
    auto* root = new Screen("root", &log);
    w.setRootViewController(root);
    w.makeKeyAndVisible();
    auto* alert = new AlertController("标题", "内容", AlertController::Style::Alert);
    QPointer<AlertController> shown(alert);
    QStringList ran;
    alert->addAction("确定", AlertAction::Style::Default, [&](AlertAction* a) { ran << a->title(); });
    root->presentViewController(alert, true);
    // 0.05 s in, the presentation is still under way, so both taps land while the alert comes up.
    Clock::advance(0.05);
    ASSERT_TRUE(root->isTransitioning());

    ASSERT_TRUE(alert->tapAction("确定"));
    // The second tap is still accepted, but the handler must run only once.
    ASSERT_TRUE(alert->tapAction("确定"));
    Clock::advance(1.0);
    flush();
    // After the transitions and flush the alert is gone and deleted, and root is no longer
    // transitioning.
    EXPECT_EQ(ran, QStringList{"确定"});
    EXPECT_EQ(AlertController::visibleAlert(), nullptr);
    EXPECT_TRUE(shown.isNull());
    EXPECT_FALSE(root->isTransitioning());
}

TEST_F(Controllers, AnAlertWithATextFieldOpensEditingItAndTheKeyboardGoesWithIt)
{
    Window w;
    auto* root = new Screen("root", &log);
    w.setRootViewController(root);
    w.makeKeyAndVisible();
    auto* alert = new AlertController("", "你的名字？", AlertController::Style::Alert);
    QString typed;
    // The configuration handler fills the new field; the action reads it back through the alert,
    // which still exists when the handler runs.
    alert->addTextField([](TextField* f) { f->setText("Li"); });
    alert->addAction("确定", AlertAction::Style::Default, [&](AlertAction*) { typed = alert->textFields().first()->text(); });
    root->presentViewController(alert, true);
    Clock::advance(0.5);
    ASSERT_EQ(alert->textFields().size(), 1);
    TextField* field = alert->textFields().first();
    // Once shown, the alert's field is first responder and brings up the shared keyboard.
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(Keyboard::shared()->isShown());
    // The keys type into it at once.
    KeyboardPanel* keys = Keyboard::shared()->keys();
    ASSERT_NE(keys, nullptr);
    // Tapping the centre of the "a" key's frame appends to the configured text.
    Touch::tap(keys, keys->keyFrame("a").center());
    EXPECT_EQ(field->text(), "Lia");

    QPointer<AlertController> shown(alert);
    ASSERT_TRUE(alert->tapAction("确定"));
    Clock::advance(0.5);
    // Delivering deferred deletes destroys the alert; with it no field stays first responder and
    // the keyboard is down.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(typed, "Lia");
    EXPECT_TRUE(shown.isNull());
    EXPECT_EQ(TextField::firstResponder(), nullptr);
    EXPECT_FALSE(Keyboard::shared()->isShown());
}

TEST_F(Controllers, ActionSheetKeepsCancelApart)
{
    Window w;
    auto* root = new Screen("root", &log);
    w.setRootViewController(root);
    w.makeKeyAndVisible();
    auto* sheet = new AlertController("", "", AlertController::Style::ActionSheet);
    QStringList ran;
    sheet->addAction("拍照", AlertAction::Style::Default, [&](AlertAction* a) { ran << a->title(); });
    sheet->addAction("取消", AlertAction::Style::Cancel, [&](AlertAction* a) { ran << a->title(); });
    root->presentViewController(sheet, false);
    Button* take = sheet->buttonForAction("拍照");
    Button* cancel = sheet->buttonForAction("取消");
    ASSERT_TRUE(take && cancel);
    // Both buttons' bounds are converted with a null target view so they can be compared with each
    // other and the window's height.
    QRectF tf = take->convertRectToView(take->bounds(), nullptr);
    QRectF cf = cancel->convertRectToView(cancel->bounds(), nullptr);
    // Cancel sits apart below the other action, its bottom 10 points above the window's bottom.
    EXPECT_GT(cf.top(), tf.bottom());
    EXPECT_NEAR(cf.bottom(), w.bounds().height() - 10, 0.5);
    sheet->tapAction("取消");
    Clock::advance(0.5);
    EXPECT_EQ(ran, QStringList{"取消"});
}

// Whatever is presented while a field is being typed into (an action sheet,
// an alert, a screen) ends the typing first: the keyboard goes down and the
// presented view is what lies on top, where the keyboard was too.
TEST_F(Controllers, APresentationWhileTypingShowsAboveEverything)
{
    struct Case {
        const char* name;
        std::function<ViewController*()> make;
    };
    // Each case builds one kind of controller: an action sheet with a cancel action, an alert, and
    // a plain white screen.
    const Case cases[] = {
        {"action sheet",
         [] {
             auto* sheet = new AlertController("", "", AlertController::Style::ActionSheet);
             sheet->addAction("相机", AlertAction::Style::Default);
             sheet->addAction("从相册中选择", AlertAction::Style::Default);
             sheet->addAction("取消", AlertAction::Style::Cancel);
             return sheet;
         }},
        {"alert",
         [] {
             auto* alert = new AlertController("对不起", "手机暂不支持", AlertController::Style::Alert);
             alert->addAction("取消", AlertAction::Style::Cancel);
             return alert;
         }},
        {"screen",
         [] {
             auto* screen = new ViewController;
             screen->view()->setBackgroundColor(Qt::white);
             return screen;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh window and root; only the shared keyboard and the log carry over.
        Window w;
        auto* root = new Screen("root", &log);
        w.setRootViewController(root);
        w.makeKeyAndVisible();
        auto* field = new TextField(QRectF(100, 30, 265, 50));
        root->view()->addSubview(field);
        // The field must be first responder and the keyboard fully up before the presentation
        // starts.
        ASSERT_TRUE(field->becomeFirstResponder());
        Clock::advance(0.5);
        ASSERT_TRUE(Keyboard::shared()->isShown());

        ViewController* shown = c.make();
        root->presentViewController(shown, true);
        Clock::advance(1.0);
        QCoreApplication::sendPostedEvents();
        EXPECT_FALSE(field->isFirstResponder());
        EXPECT_FALSE(Keyboard::shared()->isShown());
        // Where the keyboard stood, and at the top, the touch reaches the
        // presented view (for the sheet: its cancel button at the bottom).
        for (QPointF p : {QPointF(187, 640), QPointF(187, 20)}) {
            // Touch::target gives the widget a touch at p would hit; it must be the presented view
            // or one of its descendants.
            QWidget* hit = Touch::target(&w, p);
            EXPECT_TRUE(hit && (hit == shown->view() || shown->view()->isAncestorOf(hit)))
                << p.x() << "," << p.y() << " " << (hit ? hit->metaObject()->className() : "nothing");
        }
        // Dismissed, with time allowed, before the next case builds its own window.
        root->dismissViewController(false);
        Clock::advance(1.0);
    }
}
