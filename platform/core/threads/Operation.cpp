/*
 * Finishing runs the queue's stored callback at most once, outside the lock; passing false only
 * clears the flag.
 */
#include "platform/core/threads/Operation.h"

namespace kit {

void Operation::setFinished(bool finished)
{
    if (!finished) {
        finished_ = false;
        return;
    }
    std::function<void()> next;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (finished_)
            return;
        finished_ = true;
        executing_ = false;
        next.swap(onFinished_);
    }
    if (next)
        next();
}

} // namespace kit
