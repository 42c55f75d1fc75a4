/*
 * Rate-limits script dialogs per site using the kit clock: timestamps inside the window are kept,
 * and once the limit is reached the site stays blocked.
 */
#include "platform/ui/ScriptDialogLimiter.h"

#include "platform/core/Clock.h"

#include <QDebug>

namespace kit {

bool ScriptDialogLimiter::allow(const QString& site)
{
    if (suppressed_.contains(site))
        return false;
    const double now = Clock::now();
    QList<double>& times = shown_[site];
    // Forgets shows older than kSpan seconds; a show exactly kSpan old is dropped too.
    times.removeIf([now](double t) { return now - t >= kSpan; });
    // The site is blocked when it tries a further dialog, not on the dialog that reaches the
    // limit.
    if (times.size() >= kLimit) {
        suppressed_.insert(site);
        shown_.remove(site);
        qWarning().noquote() << "WebView: further dialogs of" << (site.isEmpty() ? QStringLiteral("(page)") : site)
                             << "are suppressed";
        return false;
    }
    times.append(now);
    return true;
}

} // namespace kit
