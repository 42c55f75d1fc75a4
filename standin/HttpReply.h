#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>

namespace standin {

// A reply the stand-in sends: status, content type (none when empty) and body.
struct HttpReply {
    int status = 200;
    QByteArray contentType = "application/json; charset=utf-8";
    QByteArray body;
    // Further header lines, as "Name" and value ("Location" of a redirect).
    QList<QPair<QByteArray, QByteArray>> headers;

    static HttpReply json(const QJsonValue& value, int status = 200);
    // The service's envelope: {"code": code, "result": result}.
    static HttpReply envelope(int code, const QJsonValue& result = QJsonValue());
    static HttpReply text(const QByteArray& body, int status = 200,
                          const QByteArray& contentType = "text/plain; charset=utf-8");
    static HttpReply notFound();
    // A 302 to `location`.
    static HttpReply redirect(const QByteArray& location);
};

} // namespace standin
