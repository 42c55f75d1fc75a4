#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <map>
#include <utility>

namespace kit {

class Timer;

// The main thread's timer list behind Clock and Timer. Not for direct use.
class Scheduler : public QObject {
    Q_OBJECT
public:
    static Scheduler& instance();

    double now() const;      // monotonic
    double dateNow() const;  // wall clock, seconds since the epoch
    void stepDate(double seconds);
    // Virtual time: the monotonic clock starts at `start`, the calendar at `date`.
    void setVirtual(bool on, double start, double date = 0);
    bool isVirtual() const { return virtual_; }
    void advance(double seconds);
    void setTracking(bool tracking);
    bool isTracking() const { return tracking_; }

    void add(Timer* t);
    void remove(Timer* t);

private:
    Scheduler();
    bool eligible(const Timer* t) const;
    Timer* nextDue(double limit) const;
    void rearm();
    void fireDue();

    using Key = std::pair<double, quint64>;
    std::map<Key, QPointer<Timer>> timers_;
    quint64 nextSeq_ = 1;
    std::atomic<bool> virtual_ = false;   // read from any thread by now()
    std::atomic<double> virtualNow_ = 0;
    std::atomic<double> virtualDateStep_ = 0; // virtual date minus virtual now
    bool tracking_ = false;
    bool firing_ = false;
    QTimer wake_;
};

} // namespace kit
