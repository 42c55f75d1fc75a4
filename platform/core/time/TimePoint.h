#pragma once

#include <compare>
#include <limits>

namespace kit {

// A moment of the monotonic clock (Clock::now()). Its origin means nothing,
// so it is neither a number nor a date (kit::Date): it converts to neither.
// Seconds are added to it and taken from it, and the seconds between two
// moments are their difference.
class TimePoint {
public:
    constexpr TimePoint() = default;

    // A moment given as seconds from the clock's origin, and back: for the
    // virtual clock's tests, which start it at a known reading.
    static constexpr TimePoint fromSecondsSinceOrigin(double seconds) { return TimePoint(seconds); }
    constexpr double secondsSinceOrigin() const { return seconds_; }
    // A moment after every moment the clock will reach.
    static constexpr TimePoint distantFuture() { return TimePoint(std::numeric_limits<double>::infinity()); }

    constexpr TimePoint operator+(double seconds) const { return TimePoint(seconds_ + seconds); }
    constexpr TimePoint operator-(double seconds) const { return TimePoint(seconds_ - seconds); }
    constexpr TimePoint& operator+=(double seconds)
    {
        seconds_ += seconds;
        return *this;
    }
    // The seconds from `earlier` to this moment.
    constexpr double operator-(const TimePoint& earlier) const { return seconds_ - earlier.seconds_; }

    constexpr auto operator<=>(const TimePoint&) const = default;

private:
    constexpr explicit TimePoint(double seconds) : seconds_(seconds) {}

    double seconds_ = 0;
};

} // namespace kit
