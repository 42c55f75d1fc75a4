#pragma once

#include <QObject>
#include <functional>

namespace kit {

// The display's frame ticks: 60 a second on the monotonic real clock, since
// frames follow the screen, not the kit clock's virtual time. Work asked for
// the next frame runs at the next tick, in the order it was asked, once per
// request; work asked for during a tick waits for the following one. The
// tick only runs while work waits. Main thread only.
//
// Tests that need to see what happens within one frame switch to manual
// frames and step them.
class FrameClock {
public:
    static constexpr double kInterval = 1.0 / 60.0;

    // Runs `work` at the next frame tick; dropped if `context` has gone by then.
    static void nextFrame(QObject* context, std::function<void()> work);

    // Frames ticked so far (only ticks that ran work count).
    static quint64 frameCount();
    // Requests waiting for the next tick.
    static int pendingCount();

    // Manual frames: ticks come only from step(). Switching back to automatic
    // frames schedules a tick for what waits.
    static void setManual(bool manual);
    static bool isManual();
    // One tick now (any mode).
    static void step();
};

} // namespace kit
