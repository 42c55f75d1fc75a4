#pragma once

#include "platform/core/time/TimePoint.h"

namespace kit {

// All time of the application goes through this clock. The application runs
// on real time; tests switch to virtual time and step it with advance(), which
// runs every timer, delay and animation frame that falls due, in order.
class Clock {
public:
    // The moment on a monotonic clock, for every duration: timers, delays,
    // animation frames, velocities, idle timeouts. It never steps when the
    // system's date is changed. Its origin means nothing; only differences
    // do. What shows or stores a moment reads the calendar, Date::now().
    static TimePoint now();

    // Virtual time: now() starts at `start` seconds from its origin, the
    // calendar (Date::now()) at `date` seconds since the epoch, and both move only
    // through advance(). Switching back to real time drops nothing: pending
    // timers fire when their real moment comes.
    static constexpr double kVirtualStart = 1000.0;
    static constexpr double kVirtualDate = 1893456000.0; // 2030-01-01 00:00 UTC
    static void useVirtualTime(double start = kVirtualStart, double date = kVirtualDate);
    static void useRealTime();
    static bool isVirtual();

    // Virtual time only: moves the clock forward by `seconds`, firing what
    // falls due at its own moment, and running work posted to the main queue
    // between steps. With real time it just spins the event loop that long.
    static void advance(double seconds);

    // Virtual time only: the system's date is set `seconds` forward (or back,
    // when negative). Dates move; now(), timers and animations do not.
    static void stepDate(double seconds);

    // While the user drags or scrolls the main run loop is "tracking": timers
    // of the default mode wait until it ends; common-mode timers keep firing.
    static void setTracking(bool tracking);
    static bool isTracking();
};

} // namespace kit
