#pragma once

#include <QByteArray>
#include <QString>

namespace kit {

// Why an HTTP request failed.
struct HttpError {
    enum class Kind {
        Transport,   // no reply: refused, reset, unknown host, bad URL, a reply too large ...
        Timeout,     // nothing moved for the request's timeout, or its deadline passed
        Status,      // a reply whose HTTP status is outside 200-299
        ContentType, // a reply whose content type the request does not accept
        Parse,       // a reply body that is not a JSON object or array
    };

    Kind kind = Kind::Transport;
    int httpStatus = 0;   // the reply's status, 0 when no reply came
    QString message;      // for logs and developers, never shown to users
    QByteArray body;      // the reply body, when one came
    qint64 receivedBytes = 0; // body bytes taken from the network before the request ended
    // A transport error before anything was sent: the connection was refused,
    // the host not found, or there is no network engine. The server cannot
    // have acted on the request.
    bool unreachable = false;

    static QString kindName(Kind kind)
    {
        switch (kind) {
        case Kind::Transport: return QStringLiteral("transport");
        case Kind::Timeout: return QStringLiteral("timeout");
        case Kind::Status: return QStringLiteral("status");
        case Kind::ContentType: return QStringLiteral("content-type");
        case Kind::Parse: return QStringLiteral("parse");
        }
        return QString();
    }
};

} // namespace kit
