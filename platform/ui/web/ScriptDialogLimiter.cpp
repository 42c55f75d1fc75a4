/*
 * Decides whether a page may show another script dialog. allow() drops show times older than
 * kSpan, tracks a run of quick re-asks and switches dialogs off for good, while answered() stamps
 * when the gap starts.
 */
#include "platform/ui/web/ScriptDialogLimiter.h"

#include "platform/core/time/Clock.h"

#include <QDebug>

namespace kit {

bool ScriptDialogLimiter::allow()
{
    if (suppressed_)
        return false;
    const TimePoint now = Clock::now();
    shown_.removeIf([now](TimePoint t) { return now - t >= kSpan; });
    const bool inRow = runLength_ > 0 && answeredAt_ && now - *answeredAt_ < kGap;
    // Checked before this dialog is added: with kLimit 3, the fourth dialog within kSpan is the
    // first refused.
    if (shown_.size() >= kLimit || (inRow && runLength_ >= kLimit)) {
        suppressed_ = true;
        shown_.clear();
        qWarning().noquote() << "WebView: further dialogs of the page are suppressed";
        return false;
    }
    shown_.append(now);
    runLength_ = inRow ? runLength_ + 1 : 1;
    answeredAt_.reset();
    return true;
}

void ScriptDialogLimiter::answered()
{
    if (runLength_ > 0)
        answeredAt_ = Clock::now();
}

} // namespace kit
