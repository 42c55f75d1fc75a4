#include "common/ZXRollView.h"
#include "platform/ui/Touch.h"
#include "platform/core/Clock.h"
#include "platform/ui/Window.h"
#include "tests/support/TestSupport.h"

#include <QObject>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Counts pages and records every fill as "slot<-page".
class Pages : public QObject, public ZXRollViewDelegate {
public:
    long pages = 2;
    QStringList fills;
    QList<long> taps;
    long numberOfItemsInRollView(ZXRollView*) override { return pages; }
    void rollViewSetViewForRollViewAtIndex(ZXRollView* roll, kit::View* container, long index) override
    {
        fills << QStringLiteral("%1<-%2").arg(roll->rollViews().indexOf(container)).arg(index);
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
