#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>

namespace standin {

// A reply the stand-in sends: status, content type (none when empty) and body.
struct HttpReply {
    int status = 200;
    QByteArray contentType = "application/json; charset=utf-8";
    QByteArray body;

    static HttpReply json(const QJsonValue& value, int status = 200);
    // The service's envelope: {"code": code, "result": result}.
    static HttpReply envelope(int code, const QJsonValue& result = QJsonValue());
    static HttpReply text(const QByteArray& body, int status = 200,
                          const QByteArray& contentType = "text/plain; charset=utf-8");
    static HttpReply notFound();
};

} // namespace standin
