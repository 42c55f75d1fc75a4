#include "platform/ui/web/ScriptDialogLimiter.h"

#include "platform/core/time/Clock.h"

#include <QDebug>

namespace kit {

bool ScriptDialogLimiter::allow(const QString& site)
{
    if (suppressed_.contains(site))
        return false;
    const TimePoint now = Clock::now();
    QList<TimePoint>& times = shown_[site];
    times.removeIf([now](TimePoint t) { return now - t >= kSpan; });
    Run& run = runs_[site];
    const bool inRow = run.length > 0 && run.answeredAt && now - *run.answeredAt < kGap;
    if (times.size() >= kLimit || (inRow && run.length >= kLimit)) {
        suppress(site);
        return false;
    }
    times.append(now);
    run.length = inRow ? run.length + 1 : 1;
    run.answeredAt.reset();
    return true;
}

void ScriptDialogLimiter::answered(const QString& site)
{
    const auto it = runs_.find(site);
    if (it != runs_.end())
        it->answeredAt = Clock::now();
}

void ScriptDialogLimiter::suppress(const QString& site)
{
    suppressed_.insert(site);
    shown_.remove(site);
    runs_.remove(site);
    qWarning().noquote() << "WebView: further dialogs of" << (site.isEmpty() ? QStringLiteral("(page)") : site)
                         << "are suppressed";
}

} // namespace kit
