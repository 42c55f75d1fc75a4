/*
 * Builds replies. json serializes compactly, envelope wraps a code and an optional result, and
 * text, with its notFound and redirect variants, sets body, status and type directly.
 */
#include "standin/HttpReply.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace standin {

HttpReply HttpReply::json(const QJsonValue& value, int status)
{
    HttpReply r;
    r.status = status;
    // A value that is not an array is serialized as an object; toObject turns anything that is not
    // an object into an empty one, so a bare string or number becomes {}.
    if (value.isArray())
        r.body = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    else
        r.body = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    return r;
}

HttpReply HttpReply::envelope(int code, const QJsonValue& result)
{
    QJsonObject o{{"code", code}};
    // Leaving result at its undefined default leaves the key out entirely.
    if (!result.isUndefined())
        o.insert("result", result);
    return json(o);
}

HttpReply HttpReply::text(const QByteArray& body, int status, const QByteArray& contentType)
{
    HttpReply r;
    r.status = status;
    r.contentType = contentType;
    r.body = body;
    return r;
}

HttpReply HttpReply::notFound()
{
    return text("<html><body>404 Not Found</body></html>", 404, "text/html; charset=utf-8");
}

HttpReply HttpReply::redirect(const QByteArray& location)
{
    HttpReply r = text("", 302, "text/html; charset=utf-8");
    r.headers.append({"Location", location});
    return r;
}

} // namespace standin
