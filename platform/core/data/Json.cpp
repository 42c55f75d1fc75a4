#include "platform/core/data/Json.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <cmath>
#include <limits>

namespace kit {

namespace {
QString numberText(double d)
{
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15)
        return QString::number(qint64(d));
    // 15 significant digits: every decimal of up to 15 digits comes back from
    // a double as it was written, so a price sent as 0.3 (or summed to it from
    // 0.1 and 0.2) reads "0.3", never the binary noise a 17th digit shows.
    return QString::number(d, 'g', 15);
}

// Leading blanks, optional sign, digits: the integer value of text.
qint64 textInt(const QString& s)
{
    int i = 0;
    const int n = s.size();
    while (i < n && s[i].isSpace())
        ++i;
    bool neg = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) {
        neg = s[i] == '-';
        ++i;
    }
    qint64 v = 0;
    bool any = false;
    while (i < n && s[i] >= '0' && s[i] <= '9') {
        any = true;
        int digit = s[i].unicode() - '0';
        if (v > (std::numeric_limits<qint64>::max() - digit) / 10)
            return neg ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
        v = v * 10 + digit;
        ++i;
    }
    if (!any)
        return 0;
    return neg ? -v : v;
}

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Where the longest leading run of text that can read as a decimal number
// ends: a sign, digits with an optional point and fraction, an optional
// exponent with at least one digit; or a sign and one of the words "inf",
// "infinity" and "nan". 0 when the text does not start like a number.
int numberPrefixEnd(const QString& s)
{
    const int n = s.size();
    int i = 0;
    if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        ++i;
    for (QLatin1StringView word : {QLatin1StringView("infinity"), QLatin1StringView("inf"),
                                   QLatin1StringView("nan")}) {
        if (QStringView(s).mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0)
            return i + int(word.size());
    }
    int digits = 0;
    while (i < n && isAsciiDigit(s[i])) {
        ++i;
        ++digits;
    }
    if (i < n && s[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && isAsciiDigit(s[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return 0;
    if (i < n && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        int j = i + 1;
        if (j < n && (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-')))
            ++j;
        if (j < n && isAsciiDigit(s[j])) {
            while (j < n && isAsciiDigit(s[j]))
                ++j;
            i = j;
        }
    }
    return i;
}
} // namespace

qint64 Json::intValue(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::Double: {
        double d = v.toDouble();
        if (!std::isfinite(d))
            return 0;
        if (d >= 9.2e18)
            return std::numeric_limits<qint64>::max();
        if (d <= -9.2e18)
            return std::numeric_limits<qint64>::min();
        return qint64(d);
    }
    case QJsonValue::String:
        return textInt(v.toString());
    case QJsonValue::Bool:
        return v.toBool() ? 1 : 0;
    default:
        return 0;
    }
}

double Json::doubleValue(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::Double:
        return v.toDouble();
    case QJsonValue::Bool:
        return v.toBool() ? 1 : 0;
    case QJsonValue::String: {
        // The longest leading part that reads as a number. The scan finds where
        // a number could end in one pass; only a value out of range (an
        // exponent too large or too small) makes it step back a few places,
        // so reading stays linear in the text's length.
        const QString s = v.toString().trimmed();
        const int end = numberPrefixEnd(s);
        for (int len = end; len > 0 && len > end - 8; --len) {
            bool ok = false;
            const double d = QStringView(s).left(len).toDouble(&ok);
            if (ok)
                return d;
        }
        return 0;
    }
    default:
        return 0;
    }
}

QString Json::text(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Double:
        return numberText(v.toDouble());
    case QJsonValue::Bool:
        return v.toBool() ? "1" : "0";
    case QJsonValue::Object:
    case QJsonValue::Array:
        return QString::fromUtf8(compact(v));
    default:
        return QString();
    }
}

QJsonValue Json::parse(const QByteArray& bytes, QString* error)
{
    QJsonParseError err;
    QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    if (err.error != QJsonParseError::NoError || doc.isNull()) {
        if (error)
            *error = err.errorString();
        return QJsonValue(QJsonValue::Undefined);
    }
    if (doc.isArray())
        return doc.array();
    return doc.object();
}

QByteArray Json::compact(const QJsonValue& v)
{
    if (v.isObject())
        return QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
    if (v.isArray())
        return QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact);
    QJsonArray wrap{v};
    QByteArray a = QJsonDocument(wrap).toJson(QJsonDocument::Compact);
    return a.mid(1, a.size() - 2);
}

QByteArray Json::pretty(const QJsonValue& v)
{
    if (v.isObject())
        return QJsonDocument(v.toObject()).toJson(QJsonDocument::Indented);
    if (v.isArray())
        return QJsonDocument(v.toArray()).toJson(QJsonDocument::Indented);
    return compact(v);
}

} // namespace kit
