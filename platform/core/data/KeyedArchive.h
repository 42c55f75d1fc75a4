#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFileDevice>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace kit {

// A keyed archive of one record: named entries of text, numbers, truth
// values, dates, bytes and nested archives, kept in the order they were set,
// with the name of the record's class.
//
// Bytes: the magic "VKAR", a format version, then the entries through
// QDataStream. Decoding anything else, or a damaged archive, fails cleanly
// with the error "not an archive".
class KeyedArchive {
public:
    static constexpr quint16 FormatVersion = 1;

    KeyedArchive() = default;
    explicit KeyedArchive(const QString& className) : className_(className) {}

    QString className() const { return className_; }

    // Setting a name that is already there replaces its value in place.
    void setText(const QString& key, const QString& value);
    void setInteger(const QString& key, qint64 value);
    void setNumber(const QString& key, double value);
    void setBool(const QString& key, bool value);
    void setDate(const QString& key, const QDateTime& value); // an invalid date stays invalid
    void setBytes(const QString& key, const QByteArray& value);
    void setArchive(const QString& key, const KeyedArchive& value);
    void remove(const QString& key);

    bool contains(const QString& key) const;
    QStringList keys() const;
    int count() const { return int(entries_.size()); }

    // Reading a name that is absent answers the empty value; numbers read as
    // text give their decimal text and text read as a number its value.
    QString text(const QString& key) const;
    qint64 integer(const QString& key) const;
    double number(const QString& key) const;
    bool boolean(const QString& key) const;
    QDateTime date(const QString& key) const;
    QByteArray bytes(const QString& key) const;
    KeyedArchive archive(const QString& key) const;

    QByteArray encoded() const;
    static std::optional<KeyedArchive> decode(const QByteArray& bytes, QString* error = nullptr);

    // Replaces the file atomically (the old file stays whole if writing
    // fails), with the given permissions; answers whether it was written. A
    // damaged file StoredFile holds is not replaced.
    bool writeToFile(const QString& path,
                     QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                         | QFileDevice::ReadGroup | QFileDevice::ReadOther) const;
    // A stored archive, read through StoredFile: one that does not decode is
    // damaged, and set aside as a bad file is.
    static std::optional<KeyedArchive> readFromFile(const QString& path, QString* error = nullptr);

    bool operator==(const KeyedArchive& other) const;

private:
    struct Date {
        QDateTime value;
        bool operator==(const Date&) const = default;
    };
    struct Nested {
        std::shared_ptr<const KeyedArchive> archive;
        bool operator==(const Nested& o) const;
    };
    using Value = std::variant<QString, qint64, double, bool, Date, QByteArray, Nested>;

    const Value* find(const QString& key) const;
    void set(const QString& key, Value value);
    static std::optional<KeyedArchive> decode(const QByteArray& bytes, int depth, QString* error);

    QString className_;
    std::vector<std::pair<QString, Value>> entries_;
};

} // namespace kit
