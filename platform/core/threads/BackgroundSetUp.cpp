/*
 * Runs the work once on a SerialQueue made on the first start, after an optional test gate. end()
 * marks the work ended and calls every stored waiter, and whenEnded either calls back at once or
 * stores a main-thread-guarded waiter and starts the work.
 */
#include "platform/core/threads/BackgroundSetUp.h"

#include "platform/core/time/Guard.h"
#include "platform/core/threads/SerialQueue.h"

namespace kit {

BackgroundSetUp::BackgroundSetUp(QString threadName, std::function<void()> work)
    : threadName_(std::move(threadName)), work_(std::move(work))
{
}

BackgroundSetUp::~BackgroundSetUp() = default;

void BackgroundSetUp::start()
{
    {
        std::lock_guard lock(mutex_);
        // Only the first start makes the queue, so later calls, and calls after end(), do nothing.
        if (started_ || ended_)
            return;
        started_ = true;
        queue_ = std::make_unique<SerialQueue>(threadName_);
    }
    queue_->async([this] {
        std::function<void()> gate;
        {
            std::lock_guard lock(mutex_);
            gate = gate_;
        }
        if (gate)
            gate();
        work_();
        end();
    });
}

void BackgroundSetUp::end()
{
    std::vector<std::function<void()>> waiters;
    {
        std::lock_guard lock(mutex_);
        ended_ = true;
        // Waiters are taken out under the lock and called outside it, so a waiter may call back
        // into this object.
        waiters.swap(waiters_);
    }
    for (auto& fn : waiters)
        fn();
}

void BackgroundSetUp::whenEnded(QObject* context, std::function<void()> fn)
{
    {
        std::lock_guard lock(mutex_);
        if (!ended_) {
            waiters_.push_back(guardOnMain(context, std::move(fn)));
            fn = nullptr;
        }
    }
    if (fn) {
        fn();
        return;
    }
    start();
}

void BackgroundSetUp::setGate(std::function<void()> gate)
{
    std::lock_guard lock(mutex_);
    gate_ = std::move(gate);
}

} // namespace kit
