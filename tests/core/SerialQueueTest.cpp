/*
 * Tests for SerialQueue, which runs work items one at a time on a thread of its own; Gate lets a
 * test hold an item in the middle of running. The tests check that drainAll lets queued work
 * finish and then ends the queue, so later work is dropped and sync returns. drain with a zero
 * bound must drop items not yet started. A queue whose last reference goes inside its own work
 * must still end its thread.
 */
#include "platform/core/threads/SerialQueue.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

using kit::SerialQueue;
using testing_support::waitUntil;

namespace {

// A gate a work item waits at until the test opens it.
struct Gate {
    std::mutex m;
    std::condition_variable cv;
    // open lets a waiting item go on, and reached tells the test that an item has arrived at the
    // gate.
    bool open = false, reached = false;
    // Sets reached and wakes waitReached before blocking until release().
    void wait()
    {
        std::unique_lock lock(m);
        reached = true;
        cv.notify_all();
        cv.wait(lock, [this] { return open; });
    }
    bool waitReached()
    {
        std::unique_lock lock(m);
        // Returns false after 10 seconds, so a stuck queue fails the test instead of hanging it.
        return cv.wait_for(lock, std::chrono::seconds(10), [this] { return reached; });
    }
    void release()
    {
        std::lock_guard lock(m);
        open = true;
        cv.notify_all();
    }
};

TEST(SerialQueue, DrainLetsQueuedWorkFinishAndTakesNoMore)
{
    SerialQueue a("test.drain.a"), b("test.drain.b");
    std::vector<int> order; // written on a's thread only, read after the drain
    std::atomic<int> onB = 0;
    for (int i = 1; i <= 3; ++i) {
        a.async([&order, i] { order.push_back(i); });
        b.async([&onB] { ++onB; });
    }
    // True means the queued items on both queues finished within the bound.
    EXPECT_TRUE(SerialQueue::drainAll(10));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(onB, 3);

    // An ended queue drops new work at once, and a sync on it returns.
    auto token = std::make_shared<int>(0);
    // The weak pointer shows whether the dropped closure, which held the only other reference, was
    // destroyed.
    std::weak_ptr<int> held = token;
    a.async([token] { ++*token; });
    token.reset();
    EXPECT_TRUE(held.expired()) << "work given to an ended queue is dropped, never kept to run";
    bool ran = false;
    // sync on the ended queue returns without running the item, so the test does not hang here.
    a.sync([&] { ran = true; });
    EXPECT_FALSE(ran);
}

TEST(SerialQueue, WorkNotStartedWithinTheBoundNeverStarts)
{
    SerialQueue queue("test.drain.bound");
    Gate gate;
    std::atomic<bool> firstDone = false, secondRan = false;
    queue.async([&] {
        gate.wait();
        firstDone = true;
    });
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> held = token;
    queue.async([&secondRan, token] { secondRan = true; });
    token.reset();
    ASSERT_TRUE(gate.waitReached());

    // drain(0) does not wait. The running item is not done, so it returns false, yet it still
    // drops the unstarted item.
    EXPECT_FALSE(queue.drain(0)); // the first item still runs
    EXPECT_TRUE(held.expired()) << "the unstarted item was dropped";
    gate.release();
    ASSERT_TRUE(waitUntil([&] { return firstDone.load(); }, 10));
    // secondRan stays false even after the first item finishes.
    EXPECT_FALSE(secondRan);
}

TEST(SerialQueue, AQueueLetGoFromItsOwnWorkEndsItsThread)
{
    const int before = SerialQueue::threadsRunning();
    std::atomic<bool> ran = false;
    {
        auto queue = std::make_shared<SerialQueue>("test.self");
        // The closure holds a copy of the shared pointer, so leaving the block does not destroy
        // the queue. reset inside the item then drops the last reference on the queue's own
        // thread.
        queue->async([queue, &ran]() mutable {
            ran = true;
            queue.reset(); // the last reference: the queue goes from its own thread
        });
    }
    // threadsRunning returning to its earlier count shows that the queue's thread ended rather
    // than blocking on itself.
    ASSERT_TRUE(waitUntil([&] { return ran && SerialQueue::threadsRunning() == before; }, 10));
}

} // namespace
