#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace kit {

// A serial queue: one thread of its own that runs its work items one at a
// time in the order they were added. The destructor lets the work already
// added finish, then ends the thread.
class SerialQueue {
public:
    explicit SerialQueue(const QString& label);
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    void async(std::function<void()> fn);
    // Waits until fn has run on the queue (runs inline when called from the
    // queue itself, so it cannot deadlock on its own thread).
    void sync(std::function<void()> fn);
    bool isCurrent() const;
    QString label() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace kit
