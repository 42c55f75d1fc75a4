#pragma once

#include "platform/core/threads/Operation.h"

#include <QString>
#include <memory>

namespace kit {

// A serial operation queue: operations start one at a time, in the order they
// were added, on a thread of the queue's own, or on the main thread for a
// queue of work that touches views (then finish them on the main thread too,
// so that every operation also goes there). The next operation starts only
// when the running one has reported itself finished, however long that takes
// and from whatever thread it comes; a start is always queued, never run
// inside addOperation.
//
// The queue keeps each operation alive until it has finished. Operations
// still waiting when the queue goes are dropped without being started.
class OperationQueue {
public:
    enum class Thread { Own, Main };
    explicit OperationQueue(const QString& label, Thread thread = Thread::Own);
    ~OperationQueue();
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    void addOperation(std::shared_ptr<Operation> operation);
    // Waiting and running operations.
    int operationCount() const;
    QString label() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace kit
