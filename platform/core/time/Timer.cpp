/*
 * Creates kit timers, registers them with the Scheduler under their due time, and runs them when
 * the Scheduler calls fire(). A one-shot timer is marked invalid before its callback and is
 * deleted afterwards. A repeating timer is rescheduled before its callback. invalidate() and the
 * destructor take the timer out of the Scheduler's list.
 */
#include "platform/core/time/Timer.h"

#include "platform/core/time/MainQueue.h"
#include "platform/core/time/Scheduler.h"

#include <QCoreApplication>
#include <cmath>

namespace kit {

// Without a context the application object owns the timer, so every timer has a parent.
Timer::Timer(QObject* context, double fireAt, double interval, RunLoopMode mode, Callback fn)
    : QObject(context ? context : QCoreApplication::instance())
    , fireAt_(fireAt)
    , interval_(interval)
    , mode_(mode)
    , fn_(std::move(fn))
{
}

Timer::~Timer()
{
    // An invalidated or fired one-shot timer has already left the Scheduler's list.
    if (valid_)
        Scheduler::instance().remove(this);
}

Timer* Timer::singleShot(double seconds, QObject* context, Callback fn, RunLoopMode mode)
{
    Q_ASSERT(MainQueue::isMainThread());
    auto& s = Scheduler::instance();
    // Negative delays are clamped, so the timer is due at once.
    auto* t = new Timer(context, s.now() + std::max(0.0, seconds), 0, mode, std::move(fn));
    s.add(t);
    return t;
}

Timer* Timer::repeating(double interval, QObject* context, Callback fn, RunLoopMode mode, bool fireNow)
{
    Q_ASSERT(MainQueue::isMainThread());
    auto& s = Scheduler::instance();
    // The clamp keeps repeats() true and stops a zero interval from firing in a tight loop.
    interval = std::max(interval, 0.0001);
    auto* t = new Timer(context, s.now() + (fireNow ? 0 : interval), interval, mode, std::move(fn));
    s.add(t);
    return t;
}

void Timer::invalidate()
{
    if (!valid_)
        return;
    Scheduler::instance().remove(this);
    valid_ = false;
    fn_ = nullptr;
    if (!repeats())
        deleteLater();
}

void Timer::fire()
{
    auto& s = Scheduler::instance();
    s.remove(this);
    // The callback may delete this timer, for example by deleting its context, so the timer is
    // checked again before deleteLater.
    QPointer<Timer> self(this);
    if (repeats()) {
        // Next tick one interval after this one; ticks missed while the run
        // loop was tracking are not made up (one late tick, then on schedule).
        double next = fireAt_ + interval_;
        double now = s.now();
        // Example: fireAt_ 10, interval 1 and now 12.5 give next 11, which has passed, so next
        // becomes 12.5 + 1 − 0.5 = 13.
        if (next <= now)
            next = now + interval_ - std::fmod(now - fireAt_, interval_);
        fireAt_ = next;
        // Added back before the callback, so invalidate() inside the callback removes the new
        // entry.
        s.add(this);
        // A copy, so invalidate() clearing fn_ inside the callback does not destroy the callable
        // that is running.
        auto fn = fn_;
        if (fn)
            fn();
    } else {
        valid_ = false;
        auto fn = std::move(fn_);
        fn_ = nullptr;
        if (fn)
            fn();
        if (self)
            self->deleteLater();
    }
}

} // namespace kit
