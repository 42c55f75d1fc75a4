/*
 * Tests virtual time and the timing services built on it: timers, run-loop modes while tracking,
 * main-queue and serial-queue dispatch, and the split between monotonic moments and calendar
 * dates. A testing_support::VirtualClock switches Clock to virtual time for its scope.
 * Clock::advance then runs every timer due in the span in order of its moment, so long schedules
 * pass in little real time. Timers and delayed main-queue work are tied to a context QObject and
 * dropped once it is destroyed.
 */
#include "platform/core/time/Clock.h"
#include "platform/core/time/Date.h"
#include "platform/core/time/MainQueue.h"
#include "platform/core/threads/SerialQueue.h"
#include "platform/core/time/Timer.h"
#include "tests/support/TestSupport.h"

#include <QElapsedTimer>
#include <type_traits>
#include <QPointer>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace kit;

TEST(Clock, CountdownOf119SecondsRunsInMillisecondsOfRealTime)
{
    testing_support::VirtualClock vc;
    QElapsedTimer real;
    real.start();
    QObject owner;
    int counter = 119;
    std::vector<int> shown;
    // The QPointer lets the later checks test the timer without touching it if it has been
    // deleted.
    QPointer<Timer> t;
    t = Timer::repeating(1.0, &owner, [&] {
        if (counter > 0)
            shown.push_back(counter--);
        else
            t->invalidate();
    }, RunLoopMode::Common, /*fireNow=*/true);
    // fireNow runs the first tick at once, so ticks at 0 through 118 show 119 down to 1. The tick
    // at 119 finds the counter at zero and invalidates the timer.
    Clock::advance(118.5);
    EXPECT_EQ(shown.size(), 119u);
    EXPECT_EQ(shown.front(), 119);
    EXPECT_EQ(shown.back(), 1);
    EXPECT_TRUE(t && t->isValid());
    Clock::advance(1.0);
    EXPECT_FALSE(t && t->isValid());
    // Under two real seconds for 119.5 virtual ones shows that advance does not wait in real time.
    EXPECT_LT(real.elapsed(), 2000);
}

TEST(Clock, DefaultModeTimerWaitsWhileDraggingCommonModeDoesNot)
{
    testing_support::VirtualClock vc;
    QObject owner;
    int defaultTicks = 0, commonTicks = 0;
    Timer::repeating(1.0, &owner, [&] { ++defaultTicks; }, RunLoopMode::Default);
    Timer::repeating(1.0, &owner, [&] { ++commonTicks; }, RunLoopMode::Common);
    Clock::advance(2.0);
    EXPECT_EQ(defaultTicks, 2);
    EXPECT_EQ(commonTicks, 2);
    // While tracking, Default-mode timers are held back and Common-mode ones go on, so from 2 s to
    // 5 s only the common count rises, by three.
    Clock::setTracking(true);
    Clock::advance(3.0);
    EXPECT_EQ(defaultTicks, 2);
    EXPECT_EQ(commonTicks, 5);
    Clock::setTracking(false); // the late tick fires once when the drag ends
    EXPECT_EQ(defaultTicks, 3);
    Clock::advance(1.0);
    // After the one late tick the timer keeps its own schedule: the tick at 6 s gives 4, with no
    // burst for the missed seconds.
    EXPECT_EQ(defaultTicks, 4);
}

TEST(Clock, TimersFireInOrderAtTheirOwnMoment)
{
    testing_support::VirtualClock vc(1000.0);
    QObject owner;
    std::vector<std::pair<int, double>> fired;
    Timer::singleShot(0.7, &owner, [&] { fired.push_back({2, Clock::now().secondsSinceOrigin()}); });
    Timer::singleShot(0.2, &owner, [&] {
        fired.push_back({1, Clock::now().secondsSinceOrigin()});
        // A timer set inside a callback joins the same advance: due at 1000.3, it runs before the
        // 0.7 timer at 1000.7.
        Timer::singleShot(0.1, &owner, [&] { fired.push_back({3, Clock::now().secondsSinceOrigin()}); });
    });
    Clock::advance(1.0);
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_EQ(fired[0].first, 1);
    EXPECT_DOUBLE_EQ(fired[0].second, 1000.2);
    EXPECT_EQ(fired[1].first, 3);
    // NEAR, because 1000.2 + 0.1 in floating point need not equal 1000.3 exactly.
    EXPECT_NEAR(fired[1].second, 1000.3, 1e-9);
    EXPECT_EQ(fired[2].first, 2);
    // The clock ends at the end of the advance, not at the last timer's moment.
    EXPECT_DOUBLE_EQ(Clock::now().secondsSinceOrigin(), 1001.0);
}

TEST(Clock, TimerDiesWithItsContext)
{
    testing_support::VirtualClock vc;
    int fired = 0;
    auto owner = std::make_unique<QObject>();
    Timer::singleShot(1.0, owner.get(), [&] { ++fired; });
    MainQueue::after(1.0, owner.get(), [&] { ++fired; });
    // Destroying the owner drops both the timer and the delayed main-queue block before either is
    // due.
    owner.reset();
    Clock::advance(2.0);
    EXPECT_EQ(fired, 0);
}

TEST(MainQueue, BackgroundWorkHopsToTheMainThread)
{
    SerialQueue queue("test.queue");
    std::vector<int> order;
    bool onMain = false;
    queue.async([&] { order.push_back(1); });
    // sync blocks until its work has run, and it runs after the async item queued before it.
    queue.sync([&] { order.push_back(2); });
    queue.async([&] {
        EXPECT_TRUE(queue.isCurrent());
        // This hop is tied to no context object; waitUntil keeps the main thread serving until it
        // has run.
        MainQueue::async([&] { onMain = MainQueue::isMainThread(); });
    });
    ASSERT_TRUE(testing_support::waitUntil([&] { return onMain; }));
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(MainQueue, AsyncWithAGoneContextIsDropped)
{
    bool ran = false;
    auto owner = std::make_unique<QObject>();
    MainQueue::async(owner.get(), [&] { ran = true; });
    owner.reset();
    ASSERT_TRUE(testing_support::mainQueueFence()); // runs after the dropped work would have
    EXPECT_FALSE(ran);
}

TEST(Clock, PendingTimersKeepTheirDistanceAcrossASwitchOfTimeLines)
{
    QObject owner;
    int fired = 0;
    {
        testing_support::VirtualClock vc(5000.0);
        Timer::singleShot(0.05, &owner, [&] { ++fired; });
        // Of the 0.05 s delay, 0.01 s passes on virtual time, leaving 0.04 s when the VirtualClock
        // goes out of scope.
        Clock::advance(0.01);
    }
    // Back on real time the timer is due 0.04 s from now, not at a virtual moment.
    EXPECT_TRUE(testing_support::waitUntil([&] { return fired == 1; }, 2.0));

    testing_support::VirtualClock first(1000.0);
    Timer::singleShot(1.0, &owner, [&] { ++fired; });
    // On the new virtual line at 9000 the 1 s wait carries over, so the timer fires after one more
    // second, not at the old moment 1001.
    Clock::useVirtualTime(9000.0); // a fresh virtual time line
    Clock::advance(1.0);
    EXPECT_EQ(fired, 2);
}

// A moment of the monotonic clock is a type of its own: it is no number and
// no date, and the seconds between two moments are their difference.
static_assert(!std::is_convertible_v<TimePoint, double>);
static_assert(!std::is_convertible_v<double, TimePoint>);
static_assert(!std::is_constructible_v<Date, TimePoint>);
static_assert(!std::is_convertible_v<TimePoint, Date>);
// Subtracting two moments gives seconds as a double, and adding seconds to a moment gives a
// moment.
static_assert(std::is_same_v<decltype(TimePoint() - TimePoint()), double>);
static_assert(std::is_same_v<decltype(TimePoint() + 1.0), TimePoint>);

// The calendar is a clock of its own: on virtual time it starts far from the
// monotonic clock, and a change of the system's date moves it alone.
TEST(Clock, TheCalendarDateIsApartFromTheMonotonicClock)
{
    testing_support::VirtualClock vc;
    // Under VirtualClock the monotonic clock starts at kVirtualStart, while the calendar starts at
    // the start of 2030 in UTC.
    EXPECT_DOUBLE_EQ(Clock::now().secondsSinceOrigin(), Clock::kVirtualStart);
    const Date start = Date::now();
    EXPECT_EQ(start.toDateTime().toUTC().date(), QDate(2030, 1, 1));

    Clock::advance(90.0);
    EXPECT_DOUBLE_EQ(Date::now().secondsSince(start), 90.0);
    EXPECT_DOUBLE_EQ(Clock::now().secondsSinceOrigin(), Clock::kVirtualStart + 90.0);
    // A change of the system's date moves the calendar only.
    Clock::stepDate(-86400.0);
    EXPECT_EQ(Date::now().toDateTime().toUTC().date(), QDate(2029, 12, 31));
    EXPECT_DOUBLE_EQ(Clock::now().secondsSinceOrigin(), Clock::kVirtualStart + 90.0);

    // A default Date is invalid, converts to an invalid QDateTime and orders before start.
    EXPECT_FALSE(Date().isValid());
    EXPECT_FALSE(Date().toDateTime().isValid());
    EXPECT_LT(Date(), start);
    // Converting to QDateTime and back gives an equal Date.
    EXPECT_EQ(Date::fromDateTime(start.toDateTime()), start);
}
