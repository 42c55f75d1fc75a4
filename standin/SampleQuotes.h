#pragma once

#include <QList>
#include <QString>
#include "platform/core/time/Date.h"

namespace standin {

// One instrument of the quote service, at a moment.
struct SampleQuote {
    QString symbol;
    QString name;
    int newPrice = 0;
    int lastClose = 0;
    qint64 volume = 0;
};

// The quote service's instruments, with figures that move over time: each
// price swings around its previous close along its own slow wave of the
// calendar, and the volume grows through the day. The same moment gives the
// same figures.
class SampleQuotes {
public:
    // The figures at the moment `at` of the calendar.
    static QList<SampleQuote> at(const kit::Date& at);
    // The figures now.
    static QList<SampleQuote> now();
};

} // namespace standin
