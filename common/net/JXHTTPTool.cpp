/*
 * Static front for the API requests: each GET or POST builds a fresh kit::HttpClient limited to
 * acceptedContentTypes and passes the URL, parameters, callbacks and context straight through. The
 * helpers read the reply envelope's code and build the token path segment.
 */
#include "common/net/JXHTTPTool.h"

#include "platform/core/data/Json.h"

#include <QJsonObject>

namespace {
kit::HttpClient newClient()
{
    kit::HttpClient client;
    client.setAcceptedContentTypes(JXHTTPTool::acceptedContentTypes());
    return client;
}
} // namespace

void JXHTTPTool::GET(const QString& url, const QVariantMap& params, Progress progress,
                     Success success, Failure failure, QObject* context)
{
    newClient().GET(url, params, std::move(progress), std::move(success), std::move(failure),
                    context);
}

void JXHTTPTool::POST(const QString& url, const QVariantMap& params, Progress progress,
                      Success success, Failure failure, QObject* context)
{
    newClient().POST(url, params, std::move(progress), std::move(success), std::move(failure),
                     context);
}

QStringList JXHTTPTool::acceptedContentTypes()
{
    return {QStringLiteral("text/plain"), QStringLiteral("application/json"),
            QStringLiteral("text/json"), QStringLiteral("text/javascript"),
            QStringLiteral("text/html")};
}

qint64 JXHTTPTool::replyCode(const QJsonValue& reply)
{
    // A reply that is not an object becomes an empty object, and a missing code an undefined
    // value; kit::Json::intValue reads both as 0.
    return kit::Json::intValue(reply.toObject().value(QStringLiteral("code")));
}

QString JXHTTPTool::tokenPath(const QString& token)
{
    return QStringLiteral("accesstoken/") + QString::fromLatin1(kit::HttpClient::percentEscape(token));
}
