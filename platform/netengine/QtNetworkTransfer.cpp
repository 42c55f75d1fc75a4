/*
 * Adapts a QNetworkReply to NetworkTransfer. The constructor routes the reply's progress, header,
 * data and finish signals to the optional callbacks in Reports. The getters read status, headers
 * and error from the reply, and each has an answer when there is no reply (0, empty, -1, or
 * failed). The destructor detaches the callbacks, aborts the reply and leaves its deletion to the
 * event loop.
 */
#include "platform/netengine/QtNetworkTransfer.h"

#include <QNetworkReply>
#include <QNetworkRequest>

namespace kit {

QtNetworkTransfer::QtNetworkTransfer(QNetworkReply* reply, Reports reports)
    : reply_(reply), reports_(std::move(reports))
{
    // Each report may delete this transfer: the connections are the reply's
    // and touch nothing of this object after the call.
    const Reports* r = &reports_;
    // r points at this object's member; each lambda checks its callback first, since any of them
    // may be unset.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [r](qint64 done, qint64 total) {
        if (r->downloadProgress)
            r->downloadProgress(done, total);
    });
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [r](qint64 done, qint64 total) {
        if (r->uploadProgress)
            r->uploadProgress(done, total);
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [r] {
        if (r->headersReceived)
            r->headersReceived();
    });
    QObject::connect(reply, &QIODevice::readyRead, reply, [r] {
        if (r->readyRead)
            r->readyRead();
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [r] {
        if (r->finished)
            r->finished();
    });
}

QtNetworkTransfer::~QtNetworkTransfer()
{
    if (!reply_)
        return;
    // Done before abort(), which emits finished; otherwise the finished report would run for a
    // transfer being destroyed.
    reply_->disconnect(reply_); // the reports, whose context is the reply
    reply_->abort();
    reply_->deleteLater();
}

void QtNetworkTransfer::abort()
{
    if (reply_)
        reply_->abort();
}

QByteArray QtNetworkTransfer::readAll() { return reply_ ? reply_->readAll() : QByteArray(); }

int QtNetworkTransfer::httpStatus() const
{
    return reply_ ? reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
}

QString QtNetworkTransfer::contentType() const
{
    return reply_ ? reply_->header(QNetworkRequest::ContentTypeHeader).toString() : QString();
}

qint64 QtNetworkTransfer::contentLength() const
{
    const QVariant length = reply_ ? reply_->header(QNetworkRequest::ContentLengthHeader) : QVariant();
    // -1 when the reply carries no Content-Length header, as with a chunked body.
    return length.isValid() ? length.toLongLong() : -1;
}

bool QtNetworkTransfer::failed() const { return !reply_ || reply_->error() != QNetworkReply::NoError; }

QString QtNetworkTransfer::errorString() const { return reply_ ? reply_->errorString() : QString(); }

QUrl QtNetworkTransfer::url() const { return reply_ ? reply_->url() : QUrl(); }

bool QtNetworkTransfer::unreachable() const
{
    if (!reply_)
        return false;
    // Only refused connections and unknown hosts or proxies count; a timeout or an HTTP error
    // status answers false.
    switch (reply_->error()) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
        return true;
    default:
        return false;
    }
}

} // namespace kit
