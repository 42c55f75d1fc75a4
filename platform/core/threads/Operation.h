#pragma once

#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace kit {

// One unit of work for an OperationQueue.
//
// The queue calls start() on its own thread. The operation counts as running
// until it reports setFinished(true), which may come from any thread (for
// example from the main thread after work hopped there); only then does the
// queue start its next operation. An operation cancelled before its turn is
// still started: start() should see isCancelled() and finish at once.
class Operation : public std::enable_shared_from_this<Operation> {
public:
    Operation() = default;
    virtual ~Operation() = default;
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

    virtual void start() = 0;

    void cancel() { cancelled_ = true; }
    bool isCancelled() const { return cancelled_; }
    bool isExecuting() const { return executing_; }
    bool isFinished() const { return finished_; }

protected:
    void setExecuting(bool executing) { executing_ = executing; }
    // Finishing (true) hands the queue on to the next operation, once.
    void setFinished(bool finished);

private:
    friend class OperationQueue;
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> executing_{false};
    std::atomic<bool> finished_{false};
    std::mutex mutex_;
    std::function<void()> onFinished_; // set by the queue when it starts the operation
};

} // namespace kit
