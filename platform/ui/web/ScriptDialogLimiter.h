#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

#include "platform/core/time/TimePoint.h"

namespace kit {

// Keeps a page from burying the user in script dialogs, as browsers do. A
// site is stopped, for the life of the view, once it has opened kLimit
// dialogs within kSpan seconds, or kLimit dialogs in a row, each asked for
// less than kGap seconds after the one before was answered: a page that asks
// again as soon as it is answered keeps the user from everything else however
// long the user takes to read each dialog. Every further dialog of a stopped
// site is answered at once as cancelled. Time is the kit clock's.
class ScriptDialogLimiter {
public:
    static constexpr int kLimit = 3;
    static constexpr double kSpan = 10.0;
    static constexpr double kGap = 1.0;

    // Whether a dialog of the site (its host) may be shown now; counts it if so.
    bool allow(const QString& site);
    // The user has answered the site's dialog shown last.
    void answered(const QString& site);
    bool isSuppressed(const QString& site) const { return suppressed_.contains(site); }

private:
    void suppress(const QString& site);

    struct Run {
        int length = 0;         // dialogs in a row
        std::optional<TimePoint> answeredAt; // when the last of them was answered; none while it shows
    };
    QHash<QString, QList<TimePoint>> shown_;
    QHash<QString, Run> runs_;
    QSet<QString> suppressed_;
};

} // namespace kit
