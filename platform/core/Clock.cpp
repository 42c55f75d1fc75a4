/*
 * Forwards every clock query and control to the Scheduler singleton, which holds the shared state
 * of real or virtual time, date and tracking.
 */
#include "platform/core/Clock.h"

#include "platform/core/Scheduler.h"

#include <cmath>

namespace kit {

double Clock::now() { return Scheduler::instance().now(); }

QDateTime Clock::currentDate()
{
    // Seconds are rounded, not truncated, to milliseconds: 1.2345 s gives 1234.5 ms, which llround
    // makes 1235.
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(currentDateSeconds() * 1000.0)));
}

double Clock::currentDateSeconds() { return Scheduler::instance().dateNow(); }
void Clock::stepDate(double seconds) { Scheduler::instance().stepDate(seconds); }

void Clock::useVirtualTime(double start) { Scheduler::instance().setVirtual(true, start); }
void Clock::useRealTime() { Scheduler::instance().setVirtual(false, 0); }
bool Clock::isVirtual() { return Scheduler::instance().isVirtual(); }
void Clock::advance(double seconds) { Scheduler::instance().advance(seconds); }
void Clock::setTracking(bool tracking) { Scheduler::instance().setTracking(tracking); }
bool Clock::isTracking() { return Scheduler::instance().isTracking(); }

} // namespace kit
