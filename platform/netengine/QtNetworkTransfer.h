/*
 * Declares the HTTP transfer that answers the engine's NetworkTransfer interface from a
 * QNetworkReply it owns, and keeps the Reports it was given at construction.
 */
#pragma once

#include "platform/net/NetworkEngine.h"

#include <QPointer>

class QNetworkReply;

namespace kit {

// An HTTP exchange over a QNetworkReply, which it owns.
class QtNetworkTransfer : public NetworkTransfer {
public:
    QtNetworkTransfer(QNetworkReply* reply, Reports reports);
    ~QtNetworkTransfer() override;

    void abort() override;
    QByteArray readAll() override;
    int httpStatus() const override;
    QString contentType() const override;
    qint64 contentLength() const override;
    bool failed() const override;
    QString errorString() const override;
    QUrl url() const override;
    bool unreachable() const override;

private:
    // Guarded pointer: it reads null once the reply object has been destroyed, so a gone reply can
    // be told apart from a live one.
    QPointer<QNetworkReply> reply_;
    Reports reports_;
};

} // namespace kit
