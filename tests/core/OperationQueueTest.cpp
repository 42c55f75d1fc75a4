/*
 * Tests kit::OperationQueue with Step, an Operation that logs its start and stays executing until
 * finish() is called. The same run is made with the queue on its own thread and on the main
 * thread. Operations start one at a time in the order added, and each waits for the previous one
 * to finish. A cancelled operation is started only to log a skip and finish at once.
 */
#include "platform/core/time/MainQueue.h"
#include "platform/core/threads/OperationQueue.h"
#include "tests/support/TestSupport.h"

#include <QMutex>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Records its start and finishes only when told to.
class Step : public kit::Operation {
public:
    Step(QString name, QStringList* log, QMutex* mutex) : name_(std::move(name)), log_(log), mutex_(mutex) {}
    // Runs on the queue's thread, while the test reads log from another thread, hence the shared
    // mutex.
    void start() override
    {
        QMutexLocker lock(mutex_);
        startedOnMain = kit::MainQueue::isMainThread();
        log_->append((isCancelled() ? "skip " : "start ") + name_);
        if (isCancelled()) {
            // The lock is released before setFinished, so whatever the queue does on finishing
            // does not run while this Step holds the shared mutex.
            lock.unlock();
            setFinished(true);
            return;
        }
        setExecuting(true);
    }
    void finish() { setFinished(true); }
    bool startedOnMain = false;

private:
    QString name_;
    QStringList* log_;
    QMutex* mutex_;
};

} // namespace

TEST(OperationQueueTest, RunsOneAtATimeInOrderAndSkipsCancelledOnes)
{
    using Thread = kit::OperationQueue::Thread;
    for (const Thread where : {Thread::Own, Thread::Main}) {
        SCOPED_TRACE(where == Thread::Own ? "own thread" : "main thread");
        QStringList log;
        QMutex mutex;
        auto logged = [&] {
            QMutexLocker lock(&mutex);
            return log;
        };
        kit::OperationQueue queue("test", where);
        auto a = std::make_shared<Step>("a", &log, &mutex);
        auto b = std::make_shared<Step>("b", &log, &mutex);
        auto c = std::make_shared<Step>("c", &log, &mutex);
        queue.addOperation(a);
        queue.addOperation(b);
        queue.addOperation(c);
        // Cancelled after being queued but before its turn, so its start logs a skip.
        b->cancel();
        if (where == Thread::Main) {
            EXPECT_TRUE(logged().isEmpty()) << "a start is queued, never run inside addOperation";
        }
        ASSERT_TRUE(testing_support::waitUntil([&] { return logged().size() == 1; }));
        if (where == Thread::Main) {
            // Runs after any start the queue has posted.
            ASSERT_TRUE(testing_support::mainQueueFence());
        }
        EXPECT_EQ(a->startedOnMain, where == Thread::Main);
        // a has not finished: nothing else starts.
        EXPECT_EQ(logged(), QStringList{"start a"});
        EXPECT_FALSE(c->isExecuting());
        EXPECT_TRUE(a->isExecuting());
        a->finish();
        ASSERT_TRUE(testing_support::waitUntil([&] { return logged().size() == 3; }));
        EXPECT_EQ(logged(), (QStringList{"start a", "skip b", "start c"}));
        // Only c remains counted: a finished, and b finished as it skipped.
        EXPECT_EQ(queue.operationCount(), 1);
        c->finish();
        EXPECT_TRUE(testing_support::waitUntil([&] { return queue.operationCount() == 0; }));
    }
}
