/*
 * Computes the quote service's figures for one moment from a fixed table of seeds. Each price is
 * its previous close scaled by a sine of the calendar time, and each volume is an hourly base
 * scaled by the hour of the day. Nothing is stored between calls, so one moment always gives the
 * same list, in table order.
 */
#include "standin/SampleQuotes.h"


#include <cmath>
#include "platform/core/time/Date.h"

namespace standin {

namespace {
struct QuoteSeed {
    const char* symbol;
    const char* name;
    int lastClose;
    // For example, 0.021 lets a close of 456 move at most 456 × 0.021 ≈ 9.6 either way.
    double swing;   // share of the close the price moves by, at most
    double period;  // seconds of one wave
    qint64 volumePerHour;
};
const QuoteSeed kQuotes[] = {
    {"AU0", "沪金主力", 456, 0.021, 600, 180000},
    {"AG0", "沪银主力", 5820, 0.034, 420, 520000},
    {"CU0", "沪铜主力", 68950, 0.018, 900, 96000},
    {"AL0", "沪铝主力", 18930, 0.012, 750, 143000},
    {"RB0", "螺纹钢主力", 3712, 0.026, 510, 1220000},
    {"RU0", "橡胶主力", 14385, 0.031, 660, 210000},
    {"SR0", "白糖主力", 6421, 0.015, 840, 330000},
    {"M0", "豆粕主力", 3288, 0.022, 480, 870000},
    {"IF0", "沪深300主力", 3865, 0.017, 360, 64000},
    {"IC0", "中证500主力", 5712, 0.024, 540, 41000},
};
} // namespace

QList<SampleQuote> SampleQuotes::at(const kit::Date& date)
{
    const double t = date.secondsSinceEpoch();
    QList<SampleQuote> out;
    int n = 0;
    for (const QuoteSeed& s : kQuotes) {
        SampleQuote q;
        q.symbol = QLatin1String(s.symbol);
        q.name = QString::fromUtf8(s.name);
        q.lastClose = s.lastClose;
        // The phase n * 1.3 is different for each row, so the instruments do not peak together
        // even when two periods match.
        const double wave = std::sin(2 * M_PI * t / s.period + n * 1.3);
        // At a wave of 1 the first row gives lround(456 × 1.021) = lround(465.576) = 466; at a
        // wave of -1 it gives 446.
        q.newPrice = int(std::lround(s.lastClose * (1.0 + s.swing * wave)));
        const double hourOfDay = date.toDateTime().time().msecsSinceStartOfDay() / 3600000.0;
        // The volume runs from the base at midnight to just under 25 times it; at 06:00 the first
        // row gives 180000 × 7 = 1,260,000.
        q.volume = qint64(s.volumePerHour * (1.0 + hourOfDay));
        out.append(q);
        ++n;
    }
    return out;
}

QList<SampleQuote> SampleQuotes::now() { return at(kit::Date::now()); }

} // namespace standin
