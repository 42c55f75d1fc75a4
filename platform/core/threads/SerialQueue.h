#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace kit {

// A serial queue: one thread of its own that runs its work items one at a
// time in the order they were added. The destructor lets the work already
// added finish, then ends the thread (from its own work, the thread ends by
// itself once that work is done).
//
// Every queue ends with the application: when the application object goes,
// `drainAll` lets the work already queued finish for a short while, drops
// what has not started by then and joins the threads, so no queued work runs
// on while the program exits. Work added to an ended queue never starts.
class SerialQueue {
public:
    explicit SerialQueue(const QString& label);
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    void async(std::function<void()> fn);
    // Waits until fn has run on the queue (runs inline when called from the
    // queue itself, so it cannot deadlock on its own thread). Returns at once
    // without running fn when the queue has ended or ends before fn started.
    void sync(std::function<void()> fn);
    bool isCurrent() const;
    QString label() const;

    // Ends this queue: no new work is taken; the work already queued runs
    // for up to `seconds`; what has not started by then never does. True when
    // the thread ended within the bound (false: a work item still runs; it
    // is the last thing the thread does).
    bool drain(double seconds);

    // Drains every queue that still has a thread, sharing one bound; called
    // when the application object goes (3 s). True when all ended in time.
    static bool drainAll(double seconds);
    static constexpr double kExitBound = 3.0;
    // Queue threads not ended yet (a queue let go from its own work keeps its
    // thread until that work returns).
    static int threadsRunning();

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace kit
