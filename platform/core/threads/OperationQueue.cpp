/*
 * Keeps the waiting operations and the running one in a shared State. startNext moves the front
 * operation to running and stores a finish callback in it that clears running and calls startNext
 * again, so each setFinished(true) starts the next operation.
 */
#include "platform/core/threads/OperationQueue.h"

#include "platform/core/time/MainQueue.h"
#include "platform/core/threads/SerialQueue.h"

#include <deque>

namespace kit {

struct OperationQueue::State : std::enable_shared_from_this<OperationQueue::State> {
    State(const QString& name, Thread where)
        : label(name)
        , thread(where == Thread::Own ? std::make_unique<SerialQueue>(name) : nullptr)
    {
    }

    QString label;
    std::unique_ptr<SerialQueue> thread; // none: the main thread
    mutable std::mutex mutex;
    std::deque<std::shared_ptr<Operation>> waiting;
    std::shared_ptr<Operation> running;
    bool closed = false;

    // Starts the next waiting operation when none runs. Call without the lock.
    void startNext()
    {
        std::shared_ptr<Operation> op;
        {
            std::lock_guard<std::mutex> lock(mutex);
            // The destructor sets closed, after which nothing more starts.
            if (closed || running || waiting.empty())
                return;
            op = waiting.front();
            waiting.pop_front();
            running = op;
        }
        // A weak pointer keeps the callback from holding the State alive; once the queue has gone,
        // a late finish does nothing.
        std::weak_ptr<State> weak = shared_from_this();
        {
            // Set under the operation's lock, which setFinished also takes when it swaps the
            // callback out.
            std::lock_guard<std::mutex> lock(op->mutex_);
            op->onFinished_ = [weak, raw = op.get()] {
                auto self = weak.lock();
                if (!self)
                    return;
                std::shared_ptr<Operation> done;
                {
                    std::lock_guard<std::mutex> stateLock(self->mutex);
                    // Running is cleared only while it is still this operation.
                    if (self->running.get() == raw)
                        done.swap(self->running);
                }
                // The operation may go here, outside every lock.
                done.reset();
                self->startNext();
            };
        }
        if (thread)
            thread->async([op] { op->start(); });
        else
            MainQueue::async([op, weak] {
                auto self = weak.lock();
                // A main-thread start is skipped once the queue has gone or closed.
                if (self && !self->closed)
                    op->start();
            });
    }
};

OperationQueue::OperationQueue(const QString& label, Thread thread)
    : state_(std::make_shared<State>(label, thread))
{
}

OperationQueue::~OperationQueue()
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->closed = true;
    state_->waiting.clear();
}

void OperationQueue::addOperation(std::shared_ptr<Operation> operation)
{
    if (!operation)
        return;
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->waiting.push_back(std::move(operation));
    }
    state_->startNext();
}

int OperationQueue::operationCount() const
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    // For example, three waiting and one running gives 4.
    return int(state_->waiting.size()) + (state_->running ? 1 : 0);
}

QString OperationQueue::label() const { return state_->label; }

} // namespace kit
