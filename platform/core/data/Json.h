#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace kit {

// Reading the service's JSON values leniently: numbers sent as text, text
// sent as numbers, and missing keys all read as a usable value.
class Json {
public:
    // The integer value of a number (truncated) or of text: leading blanks,
    // an optional sign, then digits; anything else reads 0. Missing, null,
    // true/false, objects and arrays read 0 (true reads 1).
    static qint64 intValue(const QJsonValue& v);
    // The number value of a number or of text that starts like a number; else 0.
    static double doubleValue(const QJsonValue& v);
    // The text a value shows as: text as it is, a number as its decimal text
    // (7200 -> "7200", 1.5 -> "1.5"), true/false as "1"/"0", null or missing
    // as empty, objects and arrays as compact JSON.
    static QString text(const QJsonValue& v);

    // Parses an object or array; on failure answers an undefined value and
    // fills *error when given.
    static QJsonValue parse(const QByteArray& bytes, QString* error = nullptr);
    static QByteArray compact(const QJsonValue& v);
    static QByteArray pretty(const QJsonValue& v);
};

} // namespace kit
