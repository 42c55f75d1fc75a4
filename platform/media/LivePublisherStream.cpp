/*
 * Wraps a stream's JSON description and derives its RTMP publish address. Each accessor reads one
 * field and accepts only strings or numbers. isValid checks that the host, hub and title can be
 * spliced into the address unescaped and that a key exists, and both address builders produce an
 * address only then, the redacted one hiding the key for log lines.
 */
#include "platform/media/LivePublisherStream.h"

#include "platform/core/Json.h"

#include <QUrl>

namespace kit {

namespace {

// A path segment or host part that inserts into the address as it stands.
bool isPlainPart(const QString& s, bool host)
{
    // "." and ".." would change which path the address names, and an empty part would leave an
    // empty segment.
    if (s.isEmpty() || s == QLatin1String(".") || s == QLatin1String(".."))
        return false;
    for (QChar c : s) {
        // Any of these characters would change how the assembled address is split into host, path
        // and query, so such parts are refused rather than escaped.
        if (c.isSpace() || c.unicode() < 0x20 || c == u'/' || c == u'?' || c == u'#' || c == u'\\'
            || c == u'&' || c == u'%')
            return false;
        if (host && c == u'@')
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
    // A missing "hosts" or "publish" object reads as an empty object, so the result is empty and
    // isValid fails.
    return plainText(dictionary_.value("hosts").toObject().value("publish").toObject().value("rtmp"));
}

QString LivePublisherStream::playHost() const
{
    return plainText(dictionary_.value("hosts").toObject().value("play").toObject().value("rtmp"));
}

bool LivePublisherStream::isValid() const
{
    // The key is only checked for presence because publishUrl percent-encodes it.
    return isPlainPart(publishHost(), true) && isPlainPart(hub(), false) && isPlainPart(title(), false)
           && !publishKey().isEmpty();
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
