#pragma once

#include <deque>

namespace kit {

// Decides when a decoded live picture is shown.
//
// Every picture has a stream time (pts) and the wall time its packet arrived;
// their difference is the picture's arrival offset. The pacer shows a picture
// at pts + a reference offset + a small margin, and drops pictures that are
// already well past their moment, so a player that fell behind catches up
// instead of showing old pictures at normal speed.
//
// The reference offset depends on how the stream arrives:
// - LiveEdge (RTMP, FLV: a continuous flow): the smallest offset of the last
//   few seconds, i.e. the freshest delivery seen. Pictures play at the live
//   edge; a burst after a network stall arrives late, is dropped, and the
//   picture is live again as soon as the burst is through. Latency cannot
//   accumulate.
// - Smooth (HLS: whole segments at a time): the largest offset of the
//   window, so every picture of a segment keeps its place in time.
//
// In LiveEdge mode the margin follows the jitter the pacer measures: how much
// later than the live edge pictures arrived over the last 1.5 s, plus 5 ms,
// at most 0.25 s.
// A steady link plays at the live edge with almost no added delay; a jittery
// one waits as long as its pictures vary, so they still come on time.
// A stall is not jitter: a picture later than any margin could absorb, and
// the pictures that arrive bunched up behind it (the burst of what the stall
// held back), stay out of the estimate, so once the burst is through the
// margin is the link's own again at once.
class LivePlayerPacer {
public:
    enum class Mode { LiveEdge, Smooth };

    struct Decision {
        bool show = true;  // false: drop the picture (too late)
        double at = 0;     // wall time to show it (when show)
    };

    explicit LivePlayerPacer(Mode mode = Mode::LiveEdge);
    // A fixed margin (no jitter following).
    LivePlayerPacer(Mode mode, double window, double margin, double lateLimit);

    static constexpr double kJitterWindow = 1.5;
    static constexpr double kMinMargin = 0.005;
    static constexpr double kMaxMargin = 0.25;

    // pts in seconds of stream time; arrival and now in seconds of wall time.
    Decision schedule(double pts, double arrival, double now);
    void reset();

    // The arrival offset the pacer currently plays at (pts + offset = show time).
    double offset() const;
    int dropped() const { return dropped_; }
    // The margin the next picture gets.
    double margin() const;

private:
    struct Sample {
        double arrival;
        double offset;
    };
    Mode mode_;
    double window_;
    double margin_;
    double lateLimit_;
    std::deque<Sample> samples_;  // arrival order; sliding minimum or maximum at the front
    bool adaptive_ = false;
    std::deque<Sample> jitterMax_; // sliding maximum of the offset over the jitter window
    bool inBurst_ = false;         // pictures are coming in bunched up after a stall
    double lastArrival_ = 0;
    double lastPts_ = 0;
    double lastShownAt_ = -1;
    bool started_ = false;
    int dropped_ = 0;
};

} // namespace kit
