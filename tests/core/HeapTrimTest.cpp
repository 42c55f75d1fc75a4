/*
 * Tests that a heap trim runs once, after work has stopped ending for HeapTrim::kSettle seconds.
 * It also tests that WorkerPool never runs more items at a time than its thread count.
 */
#include "platform/core/time/Clock.h"
#include "platform/core/threads/HeapTrim.h"
#include "platform/core/threads/WorkerPool.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

using kit::HeapTrim;
using kit::WorkerPool;
using testing_support::waitUntil;

TEST(HeapTrim, TrimsOnceWhenWorkHasSettled)
{
    testing_support::VirtualClock clock;
    // trims() counts for the whole process, so the test compares against the count it started
    // with.
    const int before = HeapTrim::trims();
    HeapTrim::afterWork();
    kit::Clock::advance(HeapTrim::kSettle - 0.5);
    HeapTrim::afterWork(); // more work ended: the wait starts again
    kit::Clock::advance(HeapTrim::kSettle - 0.1);
    EXPECT_EQ(HeapTrim::trims(), before);
    // 0.2 s more puts the clock kSettle + 0.1 past the second afterWork, so the trim has run.
    kit::Clock::advance(0.2);
    EXPECT_EQ(HeapTrim::trims(), before + 1);
    kit::Clock::advance(60.0);
    EXPECT_EQ(HeapTrim::trims(), before + 1);
}

TEST(WorkerPool, RunsEveryItemOnAtMostItsThreads)
{
    constexpr int items = 3 * WorkerPool::kThreads;
    std::mutex m;
    std::condition_variable cv;
    bool open = false;
    int running = 0, most = 0;
    // done is read by waitUntil outside the mutex, so it is atomic.
    std::atomic<int> done{0};
    for (int i = 0; i < items; ++i)
        WorkerPool::start([&] {
            std::unique_lock lock(m);
            most = std::max(most, ++running);
            cv.wait(lock, [&] { return open; });
            --running;
            ++done;
        });
    // The items beyond the pool's threads wait for a thread, not for the gate.
    ASSERT_TRUE(waitUntil([&] {
        std::lock_guard lock(m);
        return running == WorkerPool::kThreads;
    }));
    {
        std::lock_guard lock(m);
        open = true;
    }
    cv.notify_all();
    ASSERT_TRUE(waitUntil([&] { return done == items; }));
    // most equals kThreads: the pool filled every thread and never ran more at once.
    EXPECT_EQ(most, WorkerPool::kThreads);
}
