/*
 * Reads the calendar through the Scheduler, so dates follow virtual time, and converts to and from
 * QDateTime in milliseconds.
 */
#include "platform/core/time/Date.h"

#include "platform/core/time/Scheduler.h"

#include <cmath>

namespace kit {

Date Date::now() { return Date(Scheduler::instance().dateNow()); }

Date Date::fromDateTime(const QDateTime& dateTime)
{
    return dateTime.isValid() ? Date(dateTime.toMSecsSinceEpoch() / 1000.0) : Date();
}

QDateTime Date::toDateTime() const
{
    if (!valid_)
        return {};
    // Rounds to the nearest millisecond instead of truncating.
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(seconds_ * 1000.0)));
}

} // namespace kit
