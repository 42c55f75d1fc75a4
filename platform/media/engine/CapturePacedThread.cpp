/*
 * Runs a callback on its own thread at a fixed rate, ticking n at t0 + n·period on captureNow's
 * clock. stop sets a flag and joins, and start stops any running thread first, so one instance
 * drives at most one thread.
 */
#include "platform/media/engine/CapturePacedThread.h"

#include "platform/media/engine/CaptureVideoSource.h"

#include <chrono>

namespace kit {

CapturePacedThread::~CapturePacedThread() { stop(); }

void CapturePacedThread::start(double rate, std::function<void(qint64, double)> tick)
{
    // Stopping first ensures thread_ is not joinable when reassigned, which would terminate the
    // process.
    stop();
    stop_ = false;
    thread_ = std::thread([this, rate, tick = std::move(tick)] {
        using namespace std::chrono;
        // A rate of zero or below falls back to 30 per second.
        const double period = 1.0 / (rate > 0 ? rate : 30.0);
        const double t0 = CaptureVideoSource::captureNow();
        qint64 n = 0;
        while (!stop_) {
            const double due = t0 + n * period;
            double now = CaptureVideoSource::captureNow();
            while (now < due && !stop_) {
                // Sleeps in slices of at most 20 ms so a stop is noticed within about that long.
                std::this_thread::sleep_for(duration<double>(std::min(due - now, 0.02)));
                now = CaptureVideoSource::captureNow();
            }
            if (stop_)
                break;
            // The tick gets the actual time, which can be later than due. Afterwards n jumps past
            // ticks already over: at 30 per second, if tick 5 ends 0.30 s after t0, the next n is
            // 9 and ticks 6 to 8 are skipped.
            tick(n, now);
            // Skip ticks that are already over instead of delivering a burst.
            n = std::max(n + 1, qint64((CaptureVideoSource::captureNow() - t0) / period));
        }
    });
}

void CapturePacedThread::stop()
{
    stop_ = true;
    if (thread_.joinable()) {
        // A stop from inside the tick runs on this very thread and cannot join itself, so it
        // detaches; the loop then ends at its next flag check.
        if (thread_.get_id() == std::this_thread::get_id())
            thread_.detach();
        else
            thread_.join();
    }
}

} // namespace kit
