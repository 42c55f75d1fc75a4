#include "platform/core/data/UserDefaults.h"

#include "platform/core/data/Folders.h"
#include "platform/core/data/StoredFile.h"

#include <QMutexLocker>
#include <QSettings>

namespace kit {

namespace {
QString standardPath() { return Folders::root() + "/UserDefaults.ini"; }

// QSettings reads '/' as a group separator and '\' is not allowed in keys:
// escape both so that any text is one flat key.
QString flatKey(const QString& key)
{
    QString k = key;
    k.replace('%', "%25").replace('/', "%2F").replace('\\', "%5C");
    return k;
}
} // namespace

UserDefaults& UserDefaults::standard()
{
    static UserDefaults defaults;
    return defaults;
}

UserDefaults::UserDefaults() : followsRoot_(true) {}

UserDefaults::UserDefaults(const QString& filePath) : path_(filePath) {}

UserDefaults::~UserDefaults()
{
    QMutexLocker lock(&mutex_);
    if (settings_)
        settings_->sync();
}

QSettings& UserDefaults::settings() const
{
    // Called with the mutex held.
    const QString want = followsRoot_ ? standardPath() : path_;
    if (!settings_ || settingsPath_ != want) {
        if (settings_)
            settings_->sync();
        // A bad or damaged file is set aside first (or, when it cannot be,
        // left untouched and the values kept in memory).
        settings_ = StoredFile::openSettings(want);
        settingsPath_ = want;
    }
    return *settings_;
}

QString UserDefaults::filePath() const
{
    QMutexLocker lock(&mutex_);
    settings();
    return settingsPath_;
}

bool UserDefaults::contains(const QString& key) const
{
    QMutexLocker lock(&mutex_);
    return settings().contains(flatKey(key));
}

QVariant UserDefaults::value(const QString& key) const
{
    QMutexLocker lock(&mutex_);
    return settings().value(flatKey(key));
}

bool UserDefaults::boolValue(const QString& key, bool fallback) const
{
    const QVariant v = value(key);
    if (!v.isValid())
        return fallback;
    // Ini files give text back: "true"/"false" as well as numbers.
    const QString s = v.toString().trimmed().toLower();
    if (s == "true" || s == "yes")
        return true;
    if (s == "false" || s == "no" || s.isEmpty())
        return false;
    return s.toLongLong() != 0 || v.toBool();
}

qint64 UserDefaults::intValue(const QString& key, qint64 fallback) const
{
    const QVariant v = value(key);
    if (!v.isValid())
        return fallback;
    bool ok = false;
    qint64 n = v.toLongLong(&ok);
    if (ok)
        return n;
    double d = v.toDouble(&ok);
    return ok ? qint64(d) : fallback;
}

double UserDefaults::doubleValue(const QString& key, double fallback) const
{
    const QVariant v = value(key);
    if (!v.isValid())
        return fallback;
    bool ok = false;
    double d = v.toDouble(&ok);
    return ok ? d : fallback;
}

QString UserDefaults::stringValue(const QString& key, const QString& fallback) const
{
    const QVariant v = value(key);
    return v.isValid() ? v.toString() : fallback;
}

void UserDefaults::setValue(const QString& key, const QVariant& value)
{
    QMutexLocker lock(&mutex_);
    if (!value.isValid())
        settings().remove(flatKey(key));
    else
        settings().setValue(flatKey(key), value);
}

void UserDefaults::remove(const QString& key)
{
    QMutexLocker lock(&mutex_);
    settings().remove(flatKey(key));
}

bool UserDefaults::synchronize()
{
    QMutexLocker lock(&mutex_);
    QSettings& s = settings();
    s.sync();
    return s.status() == QSettings::NoError;
}

} // namespace kit
