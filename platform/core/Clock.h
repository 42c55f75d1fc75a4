#pragma once

#include <QDateTime>

namespace kit {

// All time of the application goes through this clock. The application runs
// on real time; tests switch to virtual time and step it with advance(), which
// runs every timer, delay and animation frame that falls due, in order.
class Clock {
public:
    // Seconds since the Unix epoch.
    static double now();
    static QDateTime currentDate();

    // Virtual time starts at `start` (seconds since the epoch) and moves only
    // through advance(). Switching back to real time drops nothing: pending
    // timers fire when their real moment comes.
    static void useVirtualTime(double start = 1893456000.0 /* 2030-01-01 */);
    static void useRealTime();
    static bool isVirtual();

    // Virtual time only: moves the clock forward by `seconds`, firing what
    // falls due at its own moment, and running work posted to the main queue
    // between steps. With real time it just spins the event loop that long.
    static void advance(double seconds);

    // While the user drags or scrolls the main run loop is "tracking": timers
    // of the default mode wait until it ends; common-mode timers keep firing.
    static void setTracking(bool tracking);
    static bool isTracking();
};

} // namespace kit
