/*
 * Runs work items one at a time on a thread of its own. async appends to a mutex-guarded deque and
 * wakes the thread, whose run loop pops each item and calls it outside the lock. The thread's
 * lambda holds its own shared_ptr to State, so the state outlives a queue that is destroyed from
 * inside its own work.
 */
#include "platform/core/SerialQueue.h"

#include <condition_variable>
#include <future>
#include <deque>
#include <mutex>
#include <thread>

namespace kit {

struct SerialQueue::State {
    QString label;
    std::mutex mutex;
    std::condition_variable cv;
    std::deque<std::function<void()>> work;
    bool stopping = false;
    std::thread thread;
    std::thread::id threadId;

    void run()
    {
        for (;;) {
            std::function<void()> fn;
            {
                std::unique_lock lock(mutex);
                // Once stopping is set the remaining work still runs; the loop returns only when
                // the deque is empty.
                cv.wait(lock, [this] { return stopping || !work.empty(); });
                if (work.empty())
                    return; // stopping and drained
                fn = std::move(work.front());
                work.pop_front();
            }
            // Runs without the lock held, so an item may call async on this queue without
            // deadlocking.
            fn();
        }
    }
};

SerialQueue::SerialQueue(const QString& label)
    : state_(std::make_shared<State>())
{
    state_->label = label;
    state_->thread = std::thread([s = state_] { s->run(); });
    state_->threadId = state_->thread.get_id();
}

SerialQueue::~SerialQueue()
{
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->cv.notify_all();
    if (state_->thread.get_id() == std::this_thread::get_id())
        state_->thread.detach(); // destroyed from its own work: let it end by itself
    else
        state_->thread.join();
}

void SerialQueue::async(std::function<void()> fn)
{
    {
        std::lock_guard lock(state_->mutex);
        state_->work.push_back(std::move(fn));
    }
    state_->cv.notify_one();
}

void SerialQueue::sync(std::function<void()> fn)
{
    if (isCurrent()) {
        fn();
        return;
    }
    std::mutex m;
    std::condition_variable done;
    bool finished = false;
    async([&] {
        fn();
        // Notifying while holding m keeps the waiting caller from returning and destroying m and
        // done before notify_one finishes.
        std::lock_guard lock(m);
        finished = true;
        done.notify_one();
    });
    std::unique_lock lock(m);
    done.wait(lock, [&] { return finished; });
}

bool SerialQueue::isCurrent() const { return std::this_thread::get_id() == state_->threadId; }

QString SerialQueue::label() const { return state_->label; }

} // namespace kit
