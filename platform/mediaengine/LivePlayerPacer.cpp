#include "platform/mediaengine/LivePlayerPacer.h"

#include <algorithm>

namespace kit {

LivePlayerPacer::LivePlayerPacer(Mode mode)
    : LivePlayerPacer(mode, mode == Mode::LiveEdge ? 5.0 : 15.0, mode == Mode::LiveEdge ? kMinMargin : 0.03,
                      mode == Mode::LiveEdge ? 0.25 : 0.1)
{
    adaptive_ = mode == Mode::LiveEdge;
}

LivePlayerPacer::LivePlayerPacer(Mode mode, double window, double margin, double lateLimit)
    : mode_(mode), window_(window), margin_(margin), lateLimit_(lateLimit)
{
}

void LivePlayerPacer::reset()
{
    samples_.clear();
    jitterMax_.clear();
    inBurst_ = false;
    started_ = false;
    lastShownAt_ = -1;
}

double LivePlayerPacer::offset() const { return samples_.empty() ? 0 : samples_.front().offset; }

double LivePlayerPacer::margin() const
{
    if (!adaptive_ || jitterMax_.empty())
        return margin_;
    // How much later than the live edge the latest pictures came.
    const double spread = jitterMax_.front().offset - offset();
    return std::clamp(spread + kMinMargin, kMinMargin, kMaxMargin);
}

LivePlayerPacer::Decision LivePlayerPacer::schedule(double pts, double arrival, double now)
{
    // A jump in the stream's clock (a restarted publisher, a wrapped
    // timestamp) makes old offsets meaningless.
    if (started_ && (pts < lastPts_ - 0.2 || pts > lastPts_ + 5.0))
        reset();
    const bool first = !started_;
    started_ = true;
    const double ptsStep = pts - lastPts_;
    const double arrivalStep = arrival - lastArrival_;
    lastPts_ = pts;
    lastArrival_ = arrival;

    // Sliding minimum (live edge) or maximum (smooth) of the arrival offset.
    const double off = arrival - pts;
    const bool edge = mode_ == Mode::LiveEdge;
    while (!samples_.empty() && (edge ? samples_.back().offset >= off : samples_.back().offset <= off))
        samples_.pop_back();
    samples_.push_back({arrival, off});
    while (samples_.size() > 1 && samples_.front().arrival < arrival - window_)
        samples_.pop_front();
    if (adaptive_ && !first) {
        // A picture later than the largest margin could wait for starts a
        // burst; the burst lasts while pictures keep arriving faster than
        // their stream time runs (held back, then handed over together).
        const double late = off - samples_.front().offset;
        if (late > kMaxMargin)
            inBurst_ = true;
        else if (inBurst_ && arrivalStep >= ptsStep / 2)
            inBurst_ = false;
    }
    if (adaptive_ && !inBurst_) {
        while (!jitterMax_.empty() && jitterMax_.back().offset <= off)
            jitterMax_.pop_back();
        jitterMax_.push_back({arrival, off});
        while (jitterMax_.size() > 1 && jitterMax_.front().arrival < arrival - kJitterWindow)
            jitterMax_.pop_front();
    }

    Decision d;
    if (first) {
        // The first picture is shown as soon as it is decoded.
        d.at = now;
        lastShownAt_ = now;
        return d;
    }
    d.at = pts + samples_.front().offset + margin();
    // Too late: drop it, but never freeze the picture while catching up.
    if (now - d.at > lateLimit_ && now - lastShownAt_ < 0.25) {
        d.show = false;
        ++dropped_;
        return d;
    }
    if (d.at < now)
        d.at = now;
    lastShownAt_ = d.at;
    return d;
}

} // namespace kit
