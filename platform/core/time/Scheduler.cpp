#include "platform/core/time/Scheduler.h"

#include "platform/core/time/Timer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QThread>
#include <chrono>
#include <cmath>

namespace kit {

namespace {
double monotonicSeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

Scheduler& Scheduler::instance()
{
    static Scheduler* s = new Scheduler; // lives as long as the process
    return *s;
}

Scheduler::Scheduler()
{
    wake_.setSingleShot(true);
    wake_.setTimerType(Qt::PreciseTimer);
    connect(&wake_, &QTimer::timeout, this, [this] { fireDue(); });
}

double Scheduler::now() const
{
    if (virtual_)
        return virtualNow_;
    return monotonicSeconds();
}

double Scheduler::dateNow() const
{
    if (virtual_)
        return virtualNow_ + virtualDateStep_;
    return QDateTime::currentMSecsSinceEpoch() / 1000.0;
}

void Scheduler::stepDate(double seconds)
{
    Q_ASSERT(virtual_);
    if (virtual_)
        virtualDateStep_ = virtualDateStep_ + seconds;
}

void Scheduler::setVirtual(bool on, double start, double date)
{
    // Pending timers keep their distance to "now" across a switch, either way
    // (and across a restart of virtual time), so nothing is left waiting for a
    // moment of the other time line.
    const double oldNow = now();
    const double newNow = on ? start : monotonicSeconds();
    std::map<Key, QPointer<Timer>> moved;
    for (auto& [k, t] : timers_) {
        if (!t)
            continue;
        t->fireAt_ = newNow + std::max(0.0, k.first - oldNow);
        moved.emplace(Key{t->fireAt_, k.second}, t);
    }
    timers_.swap(moved);
    virtualNow_ = newNow;
    virtualDateStep_ = on ? date - newNow : 0;
    virtual_ = on;
    if (on)
        wake_.stop();
    else
        rearm();
}

bool Scheduler::eligible(const Timer* t) const
{
    return t && t->valid_ && !(tracking_ && t->mode_ == RunLoopMode::Default);
}

Timer* Scheduler::nextDue(double limit) const
{
    for (const auto& [k, t] : timers_) {
        if (k.first > limit)
            break;
        if (eligible(t))
            return t;
    }
    return nullptr;
}

void Scheduler::add(Timer* t)
{
    t->seq_ = nextSeq_++;
    timers_.emplace(Key{t->fireAt_, t->seq_}, t);
    rearm();
}

void Scheduler::remove(Timer* t)
{
    timers_.erase(Key{t->fireAt_, t->seq_});
    rearm();
}

void Scheduler::rearm()
{
    if (virtual_ || firing_)
        return;
    // Timers that go with the application's own children on its way down
    // have no event loop left to wake.
    if (!QCoreApplication::instance() || QCoreApplication::closingDown())
        return;
    // Drop entries whose timer is gone.
    for (auto it = timers_.begin(); it != timers_.end();) {
        if (!it->second)
            it = timers_.erase(it);
        else
            ++it;
    }
    double earliest = -1;
    for (const auto& [k, t] : timers_) {
        if (eligible(t)) {
            earliest = k.first;
            break;
        }
    }
    if (earliest < 0) {
        wake_.stop();
        return;
    }
    double ms = std::max(0.0, (earliest - now()) * 1000.0);
    wake_.start(int(std::min(ms, 2.0e9)));
}

void Scheduler::fireDue()
{
    firing_ = true;
    // Fire what is due now, in order; a timer added while firing that is
    // already due runs in this same pass.
    for (int guard = 0; guard < 100000; ++guard) {
        Timer* t = nextDue(now());
        if (!t)
            break;
        t->fire();
    }
    firing_ = false;
    rearm();
}

void Scheduler::advance(double seconds)
{
    if (!virtual_) {
        QEventLoop loop;
        QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
        loop.exec();
        return;
    }
    const double target = virtualNow_.load() + std::max(0.0, seconds);
    // A repeating timer's due times are sums of its interval, which carry
    // rounding: one due at the target itself must not miss it by the last
    // bit (1/12 s twelve times from 1000 s is not exactly 1001 s).
    constexpr double kRounding = 1e-9;
    QCoreApplication::processEvents();
    for (;;) {
        Timer* t = nextDue(target + kRounding);
        if (!t)
            break;
        virtualNow_ = std::max(virtualNow_.load(), t->fireAt_);
        t->fire();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    virtualNow_ = target;
    QCoreApplication::processEvents();
}

void Scheduler::setTracking(bool tracking)
{
    if (tracking_ == tracking)
        return;
    tracking_ = tracking;
    if (virtual_) {
        // Default-mode timers that fell due while tracking fire now.
        if (!tracking_) {
            firing_ = true;
            for (;;) {
                Timer* t = nextDue(virtualNow_.load());
                if (!t)
                    break;
                t->fire();
            }
            firing_ = false;
        }
    } else {
        rearm();
    }
}

} // namespace kit
