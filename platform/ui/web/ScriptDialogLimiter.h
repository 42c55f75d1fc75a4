#pragma once

#include <QList>
#include <optional>

#include "platform/core/time/TimePoint.h"

namespace kit {

// Keeps a page from burying the user in script dialogs, as browsers do. The
// page is stopped, for the life of its view, once it has opened kLimit
// dialogs within kSpan seconds, or kLimit dialogs in a row, each asked for
// less than kGap seconds after the one before was answered: a page that asks
// again as soon as it is answered keeps the user from everything else however
// long the user takes to read each dialog. The dialogs of a page count
// together whatever site asks for them: its own, or any of the frames it
// holds (forty frames of forty hosts are one page). Every further dialog of
// a stopped page is answered at once as cancelled. Time is the kit clock's.
class ScriptDialogLimiter {
public:
    static constexpr int kLimit = 3;
    static constexpr double kSpan = 10.0;
    static constexpr double kGap = 1.0;

    // Whether a dialog may be shown now; counts it if so.
    bool allow();
    // The user has answered the dialog shown last.
    void answered();
    bool isSuppressed() const { return suppressed_; }

private:
    QList<TimePoint> shown_;             // when the dialogs of the last kSpan seconds showed
    int runLength_ = 0;                  // dialogs in a row
    std::optional<TimePoint> answeredAt_; // when the last of them was answered; none while it shows
    bool suppressed_ = false;
};

} // namespace kit
