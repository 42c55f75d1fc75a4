#pragma once

#include "platform/net/HttpClient.h"

#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

// Every request of the application to its API server (and to the SMS
// gateway) goes through here: a GET with the parameters in the query string,
// or a POST with them in a form body. Each call uses a new HTTP client that
// accepts JSON under any of acceptedContentTypes(); nothing is kept, so a
// request cannot be cancelled.
//
// Callbacks may be empty; an empty one is skipped. Success gets the decoded
// reply (normally the envelope object), failure the client's error (transport,
// timeout, HTTP status, content type or parse). Both run on the main thread.
// With a context object, no callback runs once the context is gone.
//
// The reply envelope: {"code": 200, "result": ...}. Read "code" with
// replyCode(): 200 is success, 300 a refusal by a rule of the server, -129 a
// wrong account or password; a missing code reads 0. A code other than 200
// still reaches success: the screen decides what it means.
//
// The account token travels in one of three ways, fixed per endpoint:
//   1. as the parameter "accesstoken" in the dictionary;
//   2. as the field "accesstoken" of a request model written to the
//      dictionary by the model mapper (kit::ModelSchema<M>::toJson(model)
//      .toVariantMap());
//   3. as the path segment after "accesstoken/": build the URL with
//      tokenPath(), which escapes the token so it stays one segment.
class JXHTTPTool {
public:
    using Progress = std::function<void(const kit::HttpProgress&)>;
    using Success = std::function<void(const QJsonValue&)>;
    using Failure = std::function<void(const kit::HttpError&)>;

    static void GET(const QString& url, const QVariantMap& params, Progress progress,
                    Success success, Failure failure, QObject* context = nullptr);
    static void POST(const QString& url, const QVariantMap& params, Progress progress,
                     Success success, Failure failure, QObject* context = nullptr);

    // "text/plain", "application/json", "text/json", "text/javascript", "text/html".
    static QStringList acceptedContentTypes();

    // The integer value of the reply's "code" (a number or a number as text);
    // 0 when the reply is not an object or has no code.
    static qint64 replyCode(const QJsonValue& reply);

    // "accesstoken/<token>" with the token escaped as a path segment, to end
    // a URL such as base + "Api/User/getgrade/" + tokenPath(token).
    static QString tokenPath(const QString& token);
};
