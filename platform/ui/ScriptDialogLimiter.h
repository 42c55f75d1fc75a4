#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace kit {

// Keeps a page from burying the user in script dialogs, as browsers do: once
// a site has opened kLimit dialogs within kSpan seconds, every further dialog
// of that site is answered at once as cancelled, for the life of the view.
// Time is the kit clock's.
class ScriptDialogLimiter {
public:
    static constexpr int kLimit = 3;
    static constexpr double kSpan = 10.0;

    // Whether a dialog of the site (its host) may be shown now; counts it if so.
    bool allow(const QString& site);
    bool isSuppressed(const QString& site) const { return suppressed_.contains(site); }

private:
    QHash<QString, QList<double>> shown_;
    QSet<QString> suppressed_;
};

} // namespace kit
