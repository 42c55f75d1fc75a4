#pragma once

#include <QDateTime>
#include <compare>

namespace kit {

// A moment of the calendar: seconds since the Unix epoch, read from the
// calendar clock (Date::now()). It is a type of its own so that a reading of
// Clock::now(), whose monotonic seconds start at an origin that means
// nothing, can never be stored or shown as a date: the two do not convert.
class Date {
public:
    // No date.
    Date() = default;

    // The calendar clock: the date and time of day now. It may step either
    // way when the system's date is changed; on virtual time it moves with
    // Clock::advance() and Clock::stepDate().
    static Date now();

    static Date fromSecondsSinceEpoch(double seconds) { return Date(seconds); }
    // An invalid QDateTime gives no date.
    static Date fromDateTime(const QDateTime& dateTime);

    bool isValid() const { return valid_; }
    double secondsSinceEpoch() const { return seconds_; }
    // In the local time zone; an invalid QDateTime for no date.
    QDateTime toDateTime() const;

    Date addingSeconds(double seconds) const { return valid_ ? Date(seconds_ + seconds) : Date(); }
    // Seconds from `earlier` to this date (0 when either is no date).
    double secondsSince(const Date& earlier) const
    {
        return valid_ && earlier.valid_ ? seconds_ - earlier.seconds_ : 0;
    }

    bool operator==(const Date& other) const = default;
    // No date orders before every date.
    std::partial_ordering operator<=>(const Date& other) const
    {
        if (valid_ != other.valid_)
            return valid_ ? std::partial_ordering::greater : std::partial_ordering::less;
        return seconds_ <=> other.seconds_;
    }

private:
    explicit Date(double seconds) : seconds_(seconds), valid_(true) {}

    double seconds_ = 0;
    bool valid_ = false;
};

} // namespace kit
