#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

namespace kit {

enum class RunLoopMode {
    Default, // waits while the user drags or scrolls
    Common,  // fires in every mode
};

// A one-shot or repeating timer on the kit clock, fired on the main thread.
//
// A timer is a child of its context object: when the context goes, the timer
// goes with it and its callback never runs. Keep a QPointer<Timer> to cancel
// it; a one-shot timer deletes itself after firing.
class Timer : public QObject {
    Q_OBJECT
public:
    using Callback = std::function<void()>;

    static Timer* singleShot(double seconds, QObject* context, Callback fn,
                             RunLoopMode mode = RunLoopMode::Common);
    // A repeating timer whose first tick comes one interval from now
    // (or at once with fireNow).
    static Timer* repeating(double interval, QObject* context, Callback fn,
                            RunLoopMode mode = RunLoopMode::Default, bool fireNow = false);

    ~Timer() override;

    void invalidate();
    bool isValid() const { return valid_; }
    bool repeats() const { return interval_ > 0; }
    double interval() const { return interval_; }
    RunLoopMode mode() const { return mode_; }

private:
    Timer(QObject* context, double fireAt, double interval, RunLoopMode mode, Callback fn);
    void fire();
    friend class Scheduler;

    double fireAt_;
    double interval_;
    RunLoopMode mode_;
    Callback fn_;
    bool valid_ = true;
    quint64 seq_ = 0;
};

} // namespace kit
