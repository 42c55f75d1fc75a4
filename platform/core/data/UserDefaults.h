#pragma once

#include <QMutex>
#include <QString>
#include <QVariant>
#include <memory>

class QSettings;

namespace kit {

// A small persistent key-value store: the application's preferences and the
// little state it keeps between runs. The standard store lives in the file
// "UserDefaults.ini" in the application root and follows the root when tests
// move it. Values are written through to the file on synchronize() and
// whenever the store is closed; they survive restarts. A file QSettings
// cannot read is set aside as damaged (StoredFile::openSettings).
class UserDefaults {
public:
    static UserDefaults& standard();

    // A store in the given file (created on the first write).
    explicit UserDefaults(const QString& filePath);
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    QString filePath() const;

    bool contains(const QString& key) const;
    // The stored value, or an invalid QVariant when the key is absent.
    QVariant value(const QString& key) const;
    bool boolValue(const QString& key, bool fallback = false) const;
    qint64 intValue(const QString& key, qint64 fallback = 0) const;
    double doubleValue(const QString& key, double fallback = 0.0) const;
    QString stringValue(const QString& key, const QString& fallback = QString()) const;

    void setValue(const QString& key, const QVariant& value);
    void setBool(const QString& key, bool value) { setValue(key, value); }
    void setInt(const QString& key, qint64 value) { setValue(key, value); }
    void setDouble(const QString& key, double value) { setValue(key, value); }
    void setString(const QString& key, const QString& value) { setValue(key, value); }
    void remove(const QString& key);

    // Writes pending changes to the file and picks up changes made by others;
    // answers whether that succeeded.
    bool synchronize();

private:
    QSettings& settings() const;

    mutable QMutex mutex_;
    QString path_;
    bool followsRoot_ = false;
    mutable std::unique_ptr<QSettings> settings_;
    mutable QString settingsPath_; // the file settings_ stands for
    UserDefaults();
};

} // namespace kit
