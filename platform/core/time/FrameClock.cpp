/*
 * Runs frame work on a single process-wide ticker. nextFrame queues a request; a single-shot
 * precise timer, armed only while requests wait and never in manual mode, calls tick(). tick()
 * takes the whole waiting list, runs each request whose context still lives, then arms the timer
 * again for whatever was queued meanwhile. step() calls tick() directly.
 */
#include "platform/core/time/FrameClock.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <cmath>
#include <vector>

namespace kit {

namespace {

// A request made with a null context never runs, because the pointer tests false just as a
// destroyed one does.
struct Request {
    QPointer<QObject> context;
    std::function<void()> work;
};

class Ticker : public QObject {
public:
    Ticker()
    {
        epoch_.start();
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
    }

    void add(QObject* context, std::function<void()> work)
    {
        waiting_.push_back({context, std::move(work)});
        schedule();
    }

    // The timer waits until the next multiple of the interval since start,
    // so ticks keep a steady phase however late work was asked for.
    void schedule()
    {
        if (manual_ || waiting_.empty() || timer_.isActive())
            return;
        const double intervalMs = FrameClock::kInterval * 1000.0;
        const double now = double(epoch_.nsecsElapsed()) / 1e6;
        // With an interval of about 16.667 ms and 40 ms elapsed, floor gives 2 and next is 50 ms,
        // so the timer waits 10 ms.
        const double next = (std::floor(now / intervalMs) + 1.0) * intervalMs;
        timer_.start(std::max(0, int(std::ceil(next - now))));
    }

    void tick()
    {
        // Stopped first so that step() cannot be followed by a second tick from a pending timer,
        // and so that schedule() below can arm it again.
        timer_.stop();
        // An empty tick returns before counting, so frames_ counts only ticks that ran work.
        if (waiting_.empty())
            return;
        ++frames_;
        std::vector<Request> due;
        // Requests added by the work below go into the fresh waiting_ and wait for the next tick.
        due.swap(waiting_);
        for (Request& r : due)
            if (r.context)
                r.work();
        schedule();
    }

    void setManual(bool manual)
    {
        manual_ = manual;
        if (manual_)
            timer_.stop();
        else
            schedule();
    }

    bool manual_ = false;
    quint64 frames_ = 0;
    std::vector<Request> waiting_;

private:
    QElapsedTimer epoch_;
    QTimer timer_;
};

Ticker& ticker()
{
    // Never deleted, so its timer stays valid for the whole run.
    static Ticker* t = new Ticker; // lives as long as the process, like the event loop
    return *t;
}

} // namespace

void FrameClock::nextFrame(QObject* context, std::function<void()> work)
{
    ticker().add(context, std::move(work));
}

quint64 FrameClock::frameCount() { return ticker().frames_; }
int FrameClock::pendingCount() { return int(ticker().waiting_.size()); }
void FrameClock::setManual(bool manual) { ticker().setManual(manual); }
bool FrameClock::isManual() { return ticker().manual_; }
void FrameClock::step() { ticker().tick(); }

} // namespace kit
