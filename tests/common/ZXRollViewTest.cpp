#include "common/banners/ZXRollView.h"
#include "platform/ui/view/Touch.h"
#include "platform/core/time/Clock.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/view/Window.h"
#include "tests/support/TestSupport.h"

#include <QObject>
#include <gtest/gtest.h>
#include <cmath>
#include <memory>

namespace {

// Counts pages and records every fill as "slot<-page".
class Pages : public QObject, public ZXRollViewDelegate {
public:
    long pages = 2;
    bool buttons = false; // each page is one button filling its container
    QStringList fills;
    QList<long> taps;
    long numberOfItemsInRollView(ZXRollView*) override { return pages; }
    void rollViewSetViewForRollViewAtIndex(ZXRollView* roll, kit::View* container, long index) override
    {
        fills << QStringLiteral("%1<-%2").arg(roll->rollViews().indexOf(container)).arg(index);
        if (buttons && container->subviews().isEmpty()) {
            auto* b = new kit::Button(kit::Button::Type::Custom);
            b->setFrame(container->bounds());
            container->addSubview(b);
        }
    }
    void rollViewDidTapItemAtIndex(ZXRollView*, long index) override { taps << index; }
};

} // namespace

TEST(ZXRollViewTest, TwoPagesFillThreeSlotsAndRollOnByThemselves)
{
    testing_support::VirtualClock clock;
    kit::Window window;
    window.makeKeyAndVisible();
    auto* roll = new ZXRollView(QRectF(0, 0, 375, 240));
    window.addSubview(roll);
    Pages pages;
    roll->setDelegate(&pages);
    roll->setInteritemSpacing(0);
    roll->reloadViews();
    EXPECT_EQ(roll->rollViews().size(), 4);
    EXPECT_EQ(pages.fills, (QStringList{"0<-1", "1<-0", "2<-1"}));
    EXPECT_TRUE(roll->isUserInteractionEnabled());
    EXPECT_EQ(roll->scrollView()->contentOffset(), QPointF(375, 0));
    // A tap names the page shown.
    kit::Touch::tap(roll, QPointF(187, 120));
    testing_support::waitUntil([&] { return !pages.taps.isEmpty(); }, 2.0);
    EXPECT_EQ(pages.taps, QList<long>{0});

    // After the interval it slides to the next page, then wraps to the first.
    pages.fills.clear();
    kit::Clock::advance(3.5);
    EXPECT_EQ(roll->currentPage(), 1);
    kit::Touch::tap(roll, QPointF(187, 120));
    testing_support::waitUntil([&] { return pages.taps.size() > 1; }, 2.0);
    EXPECT_EQ(pages.taps, (QList<long>{0, 1}));
    EXPECT_EQ(pages.fills, (QStringList{"1<-0", "2<-1", "3<-0"}));
    kit::Clock::advance(4.0);
    EXPECT_EQ(roll->currentPage(), 0);
    EXPECT_NEAR(roll->scrollView()->contentOffset().x(), 375, 0.01);
}

TEST(ZXRollViewTest, NoPagesShowNothingAndIntervalsOutsideTheBoundsAreIgnored)
{
    testing_support::VirtualClock clock;
    ZXRollView roll(QRectF(0, 0, 300, 200));
    Pages pages;
    pages.pages = 0;
    roll.setDelegate(&pages);
    roll.reloadViews();
    EXPECT_TRUE(pages.fills.isEmpty());
    EXPECT_FALSE(roll.isUserInteractionEnabled());
    EXPECT_TRUE(roll.scrollView()->isViewHidden());

    for (double bad : {1.5, 6.5})
        roll.setAutoRollingTimeInterval(bad);
    EXPECT_EQ(roll.autoRollingTimeInterval(), 3.0);
    roll.setAutoRollingTimeInterval(1.6);
    EXPECT_EQ(roll.autoRollingTimeInterval(), 1.6);
    roll.setAutoRollingTimeInterval(6.0);
    EXPECT_EQ(roll.autoRollingTimeInterval(), 6.0);
}

class ZXRollViewDragTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.makeKeyAndVisible();
        roll = new ZXRollView(QRectF(0, 0, 375, 240));
        window.addSubview(roll);
        roll->setDelegate(&pages);
        roll->setInteritemSpacing(0);
    }
    double offset() const { return roll->scrollView()->contentOffset().x(); }

    testing_support::VirtualClock clock;
    kit::Window window;
    Pages pages;
    ZXRollView* roll = nullptr;
};

// A drag released anywhere between two pages comes to rest on one of them,
// across the wrap too, and the content follows the finger as it goes.
TEST_F(ZXRollViewDragTest, ADragReleasedBetweenPagesSettlesOnAPage)
{
    pages.pages = 3;
    roll->reloadViews();
    struct Case {
        double dx;
        int steps;
        double hold;
        long page;
    } cases[] = {
        {-150, 10, 0.5, 0}, // a slow drag short of half a page springs back
        {-250, 10, 0.5, 1}, // past the middle: the next page
        {-60, 2, 0, 2},     // a quick flick turns the page
        {-250, 10, 0.5, 0}, // from the last page on round to the first
        {200, 10, 0.5, 2},  // back round from the first to the last
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        const double before = offset();
        const QPointF from(200, 120);
        kit::Touch::down(roll, from);
        for (int i = 1; i <= c.steps; ++i) {
            kit::Clock::advance(1.0 / 60);
            kit::Touch::move(roll, from + QPointF(c.dx * i / c.steps, 0));
        }
        // 1:1 under the finger (past the threshold), modulo the wrap.
        const double moved = std::fmod(before - offset() + 3 * 375 + 562.5, 3 * 375.0) - 562.5;
        EXPECT_NEAR(std::abs(moved), std::abs(c.dx) - kit::ScrollView::kDragThreshold, 0.5);
        kit::Clock::advance(c.hold);
        kit::Touch::up(roll, from + QPointF(c.dx, 0));
        kit::Clock::advance(1.0);
        EXPECT_EQ(roll->currentPage(), c.page);
        EXPECT_NEAR(offset(), 375.0 * (c.page + 1), 0.01);
        EXPECT_FALSE(kit::Clock::isTracking());
    }
}

// While a finger is down on a page (on its own button), the pager does not
// roll on; it counts its interval again from the release.
TEST_F(ZXRollViewDragTest, RollingWaitsWhileAFingerIsOnAPage)
{
    pages.buttons = true;
    roll->reloadViews();
    int taps = 0;
    QList<kit::Button*> buttons = roll->findChildren<kit::Button*>();
    ASSERT_FALSE(buttons.isEmpty());
    for (kit::Button* b : buttons)
        b->addAction(b, kit::Control::TouchUpInside, [&taps](kit::Control*) { ++taps; });
    kit::Touch::down(roll, QPointF(100, 100));
    EXPECT_TRUE(roll->isTouched());
    kit::Clock::advance(10.0);
    EXPECT_EQ(roll->currentPage(), 0);
    kit::Touch::up(roll, QPointF(100, 100));
    EXPECT_FALSE(roll->isTouched());
    EXPECT_EQ(taps, 1);
    kit::Clock::advance(2.5);
    EXPECT_EQ(roll->currentPage(), 0);
    kit::Clock::advance(1.5);
    EXPECT_EQ(roll->currentPage(), 1);
}
