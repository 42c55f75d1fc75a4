#include "platform/media/publisher/LivePublisherStream.h"

#include "platform/core/data/Json.h"

#include <QRegularExpression>
#include <QUrl>
#include <optional>

namespace kit {

namespace {

// The check runs on the UTF-8 bytes that FFmpeg is given, not on the text, so
// what passes is exactly what is published to (a lone surrogate, say, turns
// into a "?" on the way to bytes and would move the path into the query).

// A path segment that inserts into the address as it stands.
bool isPlainSegment(const QByteArray& b)
{
    if (b.isEmpty() || b == "." || b == "..")
        return false;
    for (const char ch : b) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7f || c == '/' || c == '?' || c == '#' || c == '\\' || c == '&'
            || c == '%' || c == '@')
            return false;
    }
    return true;
}

// A host name or address with an optional port of digits only, 1 to 65535:
// FFmpeg reads the port with strtol, so "19G50" would be port 19.
bool isPlainHost(const QByteArray& b)
{
    static const QRegularExpression form(
        QStringLiteral("^(?:[A-Za-z0-9](?:[A-Za-z0-9.-]*[A-Za-z0-9])?|\\[[0-9A-Fa-f:.]+\\])(?::([0-9]{1,5}))?$"));
    const QRegularExpressionMatch m = form.match(QString::fromLatin1(b));
    if (!m.hasMatch() || b.contains(".."))
        return false;
    if (m.hasCaptured(1)) {
        const int port = m.captured(1).toInt();
        if (port < 1 || port > 65535)
            return false;
    }
    return true;
}

// Text or a number as text; anything else (objects, lists, null) reads empty.
QString plainText(const QJsonValue& v)
{
    return v.isString() || v.isDouble() ? Json::text(v) : QString();
}

} // namespace

LivePublisherStream LivePublisherStream::fromJsonDictionary(const QJsonObject& dictionary)
{
    LivePublisherStream s;
    s.dictionary_ = dictionary;
    return s;
}

QString LivePublisherStream::streamId() const { return plainText(dictionary_.value("id")); }
QString LivePublisherStream::title() const { return plainText(dictionary_.value("title")); }
QString LivePublisherStream::hub() const { return plainText(dictionary_.value("hub")); }
QString LivePublisherStream::publishKey() const { return plainText(dictionary_.value("publishKey")); }
QString LivePublisherStream::publishSecurity() const { return plainText(dictionary_.value("publishSecurity")); }

QString LivePublisherStream::publishHost() const
{
    return plainText(dictionary_.value("hosts").toObject().value("publish").toObject().value("rtmp"));
}

QString LivePublisherStream::playHost() const
{
    return plainText(dictionary_.value("hosts").toObject().value("play").toObject().value("rtmp"));
}

// The part's bytes as FFmpeg gets them, when they say the same as the text
// (no lone surrogates or other text that UTF-8 cannot carry).
static std::optional<QByteArray> exactBytes(const QString& text)
{
    QByteArray b = text.toUtf8();
    if (QString::fromUtf8(b) != text)
        return std::nullopt;
    return b;
}

bool LivePublisherStream::isValid() const
{
    const auto host = exactBytes(publishHost());
    const auto hubBytes = exactBytes(hub());
    const auto titleBytes = exactBytes(title());
    return host && hubBytes && titleBytes && isPlainHost(*host) && isPlainSegment(*hubBytes)
           && isPlainSegment(*titleBytes) && !publishKey().isEmpty();
}

QString LivePublisherStream::publishUrl() const
{
    if (!isValid())
        return {};
    return QStringLiteral("rtmp://%1/%2/%3?key=%4")
        .arg(publishHost(), hub(), title(), QString::fromLatin1(QUrl::toPercentEncoding(publishKey())));
}

QString LivePublisherStream::redactedPublishUrl() const
{
    if (!isValid())
        return QStringLiteral("(no publish address)");
    return QStringLiteral("rtmp://%1/%2/%3?key=***").arg(publishHost(), hub(), title());
}

} // namespace kit
