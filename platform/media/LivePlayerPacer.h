#pragma once

#include <deque>

namespace kit {

// Decides when a decoded live picture is shown.
//
// Every picture has a stream time (pts) and the wall time its packet arrived.
// The spread between the two ("arrival offset") tells how late the network
// delivers; the pacer shows each picture at pts + the largest arrival offset
// of the last few seconds + a small margin. That keeps motion smooth under
// jitter, and because the window slides, a passing stall does not leave its
// delay behind: latency follows the network instead of accumulating.
// Pictures that are already well past their moment are dropped, so a player
// that fell behind catches up instead of showing old pictures at normal speed.
class LivePlayerPacer {
public:
    struct Decision {
        bool show = true;  // false: drop the picture (too late)
        double at = 0;     // wall time to show it (when show)
    };

    explicit LivePlayerPacer(double window = 10.0, double margin = 0.03, double lateLimit = 0.1);

    // pts in seconds of stream time; arrival and now in seconds of wall time.
    Decision schedule(double pts, double arrival, double now);
    void reset();

    // The arrival offset the pacer currently plays at (pts + offset = show time).
    double offset() const;
    int dropped() const { return dropped_; }

private:
    struct Sample {
        double arrival;
        double offset;
    };
    double window_;
    double margin_;
    double lateLimit_;
    std::deque<Sample> samples_;  // arrival order; offsets kept decreasing (sliding maximum)
    double lastPts_ = 0;
    double lastShownAt_ = -1;
    bool started_ = false;
    int dropped_ = 0;
};

} // namespace kit
