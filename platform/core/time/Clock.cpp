/*
 * Forwards every Clock call to the process-wide Scheduler, so the monotonic reading, the
 * virtual-time switch, stepping, date steps and tracking all share one state. now() wraps the
 * scheduler's seconds in a TimePoint.
 */
#include "platform/core/time/Clock.h"

#include "platform/core/time/Scheduler.h"

namespace kit {

TimePoint Clock::now() { return TimePoint::fromSecondsSinceOrigin(Scheduler::instance().now()); }

void Clock::stepDate(double seconds) { Scheduler::instance().stepDate(seconds); }

void Clock::useVirtualTime(double start, double date) { Scheduler::instance().setVirtual(true, start, date); }
// The 0 start is ignored when switching off: the Scheduler rebases its timers on its own monotonic
// reading.
void Clock::useRealTime() { Scheduler::instance().setVirtual(false, 0); }
bool Clock::isVirtual() { return Scheduler::instance().isVirtual(); }
void Clock::advance(double seconds) { Scheduler::instance().advance(seconds); }
void Clock::setTracking(bool tracking) { Scheduler::instance().setTracking(tracking); }
bool Clock::isTracking() { return Scheduler::instance().isTracking(); }

} // namespace kit
