#pragma once

#include "platform/core/Operation.h"

#include <QString>
#include <memory>

namespace kit {

// A serial operation queue: operations start one at a time, in the order they
// were added, on a thread of the queue's own. The next operation starts only
// when the running one has reported itself finished, however long that takes
// and from whatever thread it comes.
//
// The queue keeps each operation alive until it has finished. Operations
// still waiting when the queue goes are dropped without being started.
class OperationQueue {
public:
    explicit OperationQueue(const QString& label);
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
