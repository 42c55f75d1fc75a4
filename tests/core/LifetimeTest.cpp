/*
 * Tests for Owned, a holder that deletes its QObject only if the object still exists and no parent
 * took it. Also tests guard and guardOnMain, which wrap a callable so it runs only while an owner
 * QObject lives. QPointer is used throughout to see whether an object was deleted without touching
 * it.
 */
#include "platform/core/time/Guard.h"
#include "platform/core/system/Owned.h"
#include "platform/core/threads/SerialQueue.h"
#include "tests/support/TestSupport.h"

#include <QPointer>
#include <gtest/gtest.h>
#include <atomic>
#include <memory>

using namespace kit;

TEST(Owned, DeletesWhatNoParentAdoptedAndLeavesTheRest)
{
    QObject parent;
    QPointer<QObject> loose, adopted, gone;
    {
        Owned<QObject> a(new QObject);
        Owned<QObject> b(new QObject);
        Owned<QObject> c(new QObject);
        loose = a.get();
        adopted = b.get();
        gone = c.get();
        b->setParent(&parent);
        // Once the object is deleted behind the holder's back, the holder reads false, so its
        // destructor must not delete the object a second time.
        delete c.get(); // went on its own: the holder must not touch it again
        EXPECT_FALSE(c);
    }
    // a had no parent and went with its holder; b was adopted by parent and outlives its holder.
    EXPECT_TRUE(loose.isNull());
    EXPECT_FALSE(adopted.isNull());
    EXPECT_EQ(adopted->parent(), &parent);
}

TEST(Owned, ResetAndMoveHandOverWithoutDoubleDeletes)
{
    QPointer<QObject> first, second;
    Owned<QObject> a = Owned<QObject>::make();
    first = a.get();
    // reset deletes the old object before holding the new one, which is why first is null
    // afterwards.
    a.reset(new QObject);
    second = a.get();
    EXPECT_TRUE(first.isNull());
    Owned<QObject> b(std::move(a));
    EXPECT_FALSE(a);
    EXPECT_EQ(b.get(), second.data());
    // release hands the object out, and the later reset on the now-empty holder leaves it alive.
    std::unique_ptr<QObject> taken(b.release());
    EXPECT_FALSE(b);
    b.reset();
    EXPECT_FALSE(second.isNull()); // released: the caller owns it
}

TEST(Guard, RunsWhileTheOwnerLivesAndNotAfter)
{
    auto owner = std::make_unique<QObject>();
    int sum = 0;
    auto add = guard(owner.get(), [&](int n) { sum += n; });
    add(2);
    owner.reset();
    // The owner is gone, so this call is dropped and sum stays 2.
    add(3);
    EXPECT_EQ(sum, 2);
}

TEST(Guard, OnMainRunsOnTheMainThreadAndIsDroppedOnceTheOwnerWent)
{
    auto owner = std::make_unique<QObject>();
    std::vector<int> seen;
    std::atomic<int> wrongThread = 0;
    auto report = guardOnMain(owner.get(), [&](int n) {
        if (!MainQueue::isMainThread())
            ++wrongThread;
        seen.push_back(n);
    });
    SerialQueue worker("test.guard");
    // report is called from the worker thread, so the callable has to be carried to the main
    // thread to run there.
    worker.sync([&] { report(1); });
    ASSERT_TRUE(testing_support::waitUntil([&] { return seen.size() == 1; }));
    // The owner goes; a report the worker sends afterwards must not reach it.
    owner.reset();
    worker.sync([&] { report(2); });
    bool fence = false;
    // Once fence is seen, report(2) has had its turn on the main queue, so its absence from seen
    // shows it was dropped rather than still pending.
    MainQueue::async([&] { fence = true; }); // queued behind the report
    ASSERT_TRUE(testing_support::waitUntil([&] { return fence; }));
    EXPECT_EQ(seen, std::vector<int>{1});
    EXPECT_EQ(wrongThread, 0);
}
