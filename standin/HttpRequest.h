#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QString>
#include <QStringList>
#include "platform/core/time/Date.h"

namespace standin {

// One request as the stand-in received it (and as its log keeps it).
struct HttpRequest {
    QByteArray method;                 // "GET", "POST", ...
    QString path;                      // decoded, without the leading "/": "Api/User/getbalance"
    QByteArray rawPath;                // as sent, with the leading "/"
    QByteArray rawQuery;               // as sent, without "?"
    QMap<QString, QString> query;      // decoded query parameters
    QMap<QString, QString> form;       // decoded form-body parameters (in the log, values over 4 KB
                                       // of a body over 1 MB are empty)
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;                   // in the log, empty for a body over 1 MB
    qsizetype bodySize = 0;            // the body's length as received
    kit::Date receivedAt;              // the calendar
    QHostAddress peer;                 // the client's address, what per-client limits count by

    QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
    // A parameter from the form body, else from the query string.
    QString param(const QString& name) const
    {
        auto it = form.constFind(name);
        return it != form.constEnd() ? it.value() : query.value(name);
    }
    bool hasParam(const QString& name) const { return form.contains(name) || query.contains(name); }
    // The path segments after `prefix` ("Api/Posts/getData" then "accesstoken", "abc").
    QStringList segmentsAfter(const QString& prefix) const;
};

} // namespace standin
