#include "platform/core/time/Clock.h"
#include "platform/core/time/Timer.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/view/ScrollView.h"
#include "platform/ui/view/Touch.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

using namespace kit;

namespace {

class RecordingDelegate : public QObject, public ScrollViewDelegate {
public:
    QStringList events;
    int scrolls = 0;
    void scrollViewDidScroll(ScrollView*) override { ++scrolls; }
    void scrollViewWillBeginDragging(ScrollView*) override { events << "beginDrag"; }
    void scrollViewDidEndDragging(ScrollView*, bool decelerate) override
    {
        events << (decelerate ? "endDrag+decelerate" : "endDrag");
    }
    void scrollViewWillBeginDecelerating(ScrollView*) override { events << "beginDecelerate"; }
    void scrollViewDidEndDecelerating(ScrollView*) override { events << "endDecelerate"; }
    void scrollViewDidEndScrollingAnimation(ScrollView*) override { events << "endAnimation"; }
};

class ScrollViewFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = std::make_unique<View>(QRectF(0, 0, 375, 667));
        scroll = new ScrollView(QRectF(0, 0, 320, 200), root.get());
        scroll->setDelegate(&delegate);
        root->show();
    }
    // A finger drag from `from` by `by`, in steps of 1/60 s on the virtual clock.
    void drag(QPointF from, QPointF by, int steps = 6, bool lift = true)
    {
        Touch::down(scroll, from);
        for (int i = 1; i <= steps; ++i) {
            Clock::advance(1.0 / 60);
            Touch::move(scroll, from + by * (double(i) / steps));
        }
        if (lift)
            Touch::up(scroll, from + by);
    }
    testing_support::VirtualClock clock;
    RecordingDelegate delegate;
    std::unique_ptr<View> root;
    ScrollView* scroll = nullptr;
};

} // namespace

TEST_F(ScrollViewFixture, OffsetSetInCodeIsKeptBeyondTheContentAndMovesTheContentView)
{
    scroll->setContentSize(QSizeF(960, 200));
    auto* child = new View(QRectF(700, 0, 40, 40));
    scroll->addSubview(child);
    EXPECT_EQ(child->superview(), scroll->contentView());

    scroll->setContentOffset(QPointF(1000, 0));
    EXPECT_EQ(scroll->contentOffset(), QPointF(1000, 0));
    EXPECT_EQ(scroll->contentView()->frame().topLeft(), QPointF(-1000, 0));
    EXPECT_EQ(delegate.scrolls, 1);
    // What would show at x 1000..1320 is not clipped away.
    EXPECT_GE(scroll->contentView()->frame().width(), 1320);
    EXPECT_EQ(child->convertPointToView(QPointF(0, 0), scroll), QPointF(-300, 0));
    EXPECT_EQ(scroll->maximumContentOffset(), QPointF(640, 0));

    // Animated in code: arrives after its animation, without tracking the clock.
    scroll->setContentOffset(QPointF(320, 0), true);
    Clock::advance(0.1);
    EXPECT_FALSE(Clock::isTracking());
    EXPECT_GT(scroll->contentOffset().x(), 320);
    EXPECT_LT(scroll->contentOffset().x(), 1000);
    Clock::advance(0.3);
    EXPECT_EQ(scroll->contentOffset(), QPointF(320, 0));
    EXPECT_EQ(delegate.events, QStringList{"endAnimation"});
}

TEST_F(ScrollViewFixture, FingerDragMovesTheContentAndBouncesBackPastTheEdge)
{
    scroll->setContentSize(QSizeF(320, 600));
    drag(QPointF(100, 150), QPointF(0, -100), 6, false);
    // The content follows from where the finger passed the threshold.
    EXPECT_NEAR(scroll->contentOffset().y(), 100 - ScrollView::kDragThreshold, 1.0);
    EXPECT_TRUE(scroll->isDragging());
    Touch::up(scroll, QPointF(100, 50));
    Clock::advance(3);

    // Beyond the top edge: rubber band, then back to the edge once let go.
    scroll->setContentOffset(QPointF(0, 0));
    delegate.events.clear();
    drag(QPointF(100, 20), QPointF(0, 160), 8, false);
    EXPECT_LT(scroll->contentOffset().y(), 0);
    EXPECT_GT(scroll->contentOffset().y(), -160);
    Clock::advance(0.5); // the finger rests, so nothing flings
    Touch::up(scroll, QPointF(100, 180));
    Clock::advance(1.0);
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, 0));
    EXPECT_EQ(delegate.events,
              (QStringList{"beginDrag", "endDrag+decelerate", "beginDecelerate", "endDecelerate"}));

    // Without bouncing the finger stops at the edge.
    scroll->setBounces(false);
    drag(QPointF(100, 20), QPointF(0, 160));
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, 0));
}

TEST_F(ScrollViewFixture, PagingSnapsToTheNearestPageOrTheNextOneOnAFling)
{
    scroll->setContentSize(QSizeF(960, 200));
    scroll->setPagingEnabled(true);
    struct Case {
        double from;
        double by;
        int steps;
        double restBeforeLift;
        double expected;
    } cases[] = {
        {0, -100, 6, 0.5, 0},      // a slow short drag springs back
        {0, -200, 6, 0.5, 320},    // past half a page: next page
        {320, -60, 2, 0, 640},     // a quick short flick turns the page
        {640, 200, 6, 0.5, 320},   // back one page
        {640, -300, 6, 0.5, 640},  // no page after the last
    };
    for (const Case& c : cases) {
        scroll->setContentOffset(QPointF(c.from, 0));
        drag(QPointF(250, 100), QPointF(c.by, 0), c.steps, false);
        Clock::advance(c.restBeforeLift);
        Touch::up(scroll, QPointF(250 + c.by, 100));
        Clock::advance(1.0);
        EXPECT_EQ(scroll->contentOffset(), QPointF(c.expected, 0)) << c.from << " by " << c.by;
        EXPECT_FALSE(scroll->isDecelerating());
    }
}

TEST_F(ScrollViewFixture, ClockTracksWhileDraggingAndDeceleratingSoDefaultModeTimersWait)
{
    scroll->setContentSize(QSizeF(320, 5000));
    QObject owner;
    int defaultTicks = 0, commonTicks = 0;
    Timer::repeating(0.1, &owner, [&] { ++defaultTicks; }, RunLoopMode::Default);
    Timer::repeating(0.1, &owner, [&] { ++commonTicks; }, RunLoopMode::Common);

    drag(QPointF(100, 180), QPointF(0, -150), 6, false);
    EXPECT_TRUE(Clock::isTracking());
    const int before = defaultTicks;
    Clock::advance(1.0);
    EXPECT_EQ(defaultTicks, before);
    EXPECT_GE(commonTicks, 10);

    // A fling: still tracking while the content decelerates.
    Touch::move(scroll, QPointF(100, 0));
    Clock::advance(1.0 / 60);
    Touch::move(scroll, QPointF(100, -30));
    Touch::up(scroll, QPointF(100, -30));
    EXPECT_TRUE(scroll->isDecelerating());
    EXPECT_TRUE(Clock::isTracking());
    Clock::advance(0.15);
    EXPECT_EQ(defaultTicks, before);
    Clock::advance(3.0);
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_FALSE(Clock::isTracking());
    EXPECT_GT(defaultTicks, before);
    EXPECT_GT(scroll->contentOffset().y(), 150 + 180);
}

TEST_F(ScrollViewFixture, WheelScrollsWithinTheContentLikeAShortDrag)
{
    scroll->setContentSize(QSizeF(320, 1000));
    const QPointF at(100, 100);
    QWheelEvent wheel(at, scroll->mapToGlobal(at), QPoint(), QPoint(0, -240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(scroll, &wheel);
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, 80));
    EXPECT_TRUE(Clock::isTracking());
    Clock::advance(0.5);
    EXPECT_FALSE(Clock::isTracking());
    EXPECT_EQ(delegate.events, (QStringList{"beginDrag", "endDrag"}));
    QWheelEvent up(at, scroll->mapToGlobal(at), QPoint(), QPoint(0, 2400), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(scroll, &up);
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, 0));
}

// A bar of buttons that scrolls sideways (the channel bar): a finger that
// sets off sideways on a button moves the bar and presses nothing; one that
// goes up or down, which the bar does not scroll, stays the button's; a tap
// presses it. A drag that moves nothing is no tap either.
TEST_F(ScrollViewFixture, SidewaysDragOnAButtonMovesTheBarATapPressesIt)
{
    scroll->setContentSize(QSizeF(640, 40));
    auto* button = new Button;
    button->setFrame(QRectF(0, 0, 80, 40));
    scroll->addSubview(button);
    int pressed = 0, cancelled = 0, taps = 0;
    button->addAction(Control::TouchUpInside, [&](Control*) { ++pressed; });
    button->addAction(Control::TouchCancel, [&](Control*) { ++cancelled; });
    QObject::connect(scroll, &ScrollView::didTap, [&] { ++taps; });

    // (Points on the screen, where the bar's origin lies.)
    auto fingerOn = [&](QPointF from, QPointF by) {
        Touch::down(root.get(), from);
        for (int i = 1; i <= 6; ++i) {
            Clock::advance(1.0 / 60);
            Touch::move(root.get(), from + by * (i / 6.0));
        }
        Clock::advance(0.5); // the finger rests: no fling
        Touch::up(root.get(), from + by);
        Clock::advance(1.0);
    };
    fingerOn(QPointF(60, 20), QPointF(-50, 0));
    EXPECT_EQ(scroll->contentOffset().x(), 50 - ScrollView::kDragThreshold);
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(cancelled, 1);
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(delegate.events.first(), "beginDrag");

    scroll->setContentOffset(QPointF(0, 0));
    fingerOn(QPointF(40, 10), QPointF(0, 20)); // across the bar: the button's
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, 0));
    EXPECT_EQ(pressed, 1);

    Touch::tap(button, QPointF(40, 20));
    EXPECT_EQ(pressed, 2);

    // On the bar itself, a finger going across it moves nothing and taps nothing.
    Touch::down(scroll, QPointF(200, 5));
    Touch::move(scroll, QPointF(200, 35));
    Touch::up(scroll, QPointF(200, 35));
    EXPECT_EQ(taps, 0);
    Touch::tap(scroll, QPointF(200, 20));
    EXPECT_EQ(taps, 1);
}

// However a moving paged view is stopped (a finger on it, an offset set in
// code, the wheel), it comes to rest on a page and lets the clock go, so the
// timers that wait for tracking to end run again.
TEST_F(ScrollViewFixture, AStoppedOrInterruptedPagerComesToRestOnAPage)
{
    scroll->setContentSize(QSizeF(960, 200));
    scroll->setPagingEnabled(true);
    int taps = 0;
    QObject::connect(scroll, &ScrollView::didTap, scroll, [&taps] { ++taps; });
    const QPointF at(250, 100);
    auto wheel = [&](int notches) {
        QWheelEvent e(at, scroll->mapToGlobal(at), QPoint(), QPoint(0, -120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(scroll, &e);
    };
    struct Case {
        const char* name;
        std::function<void()> interrupt;
        double expected;
    } cases[] = {
        {"a finger stops it and lifts", [&] { Touch::down(scroll, at); Touch::up(scroll, at); }, 320},
        {"an offset in code", [&] { scroll->setContentOffset(QPointF(640, 0)); }, 640},
        {"an animated offset in code", [&] { scroll->setContentOffset(QPointF(0, 0), true); }, 0},
        {"the wheel, on to the next page its way", [&] { wheel(1); }, 320},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scroll->setContentOffset(QPointF(0, 0));
        // A flick towards the second page, stopped on its way.
        drag(at, QPointF(-100, 0), 2);
        ASSERT_TRUE(scroll->isDecelerating());
        Clock::advance(0.1);
        c.interrupt();
        Clock::advance(1.0);
        EXPECT_EQ(scroll->contentOffset(), QPointF(c.expected, 0));
        EXPECT_FALSE(scroll->isDecelerating());
        EXPECT_FALSE(scroll->isDragging());
        EXPECT_FALSE(Clock::isTracking());
    }
    EXPECT_EQ(taps, 0);
}
