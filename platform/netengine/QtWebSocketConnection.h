/*
 * Declares the WebSocket connection that drives a QWebSocket it creates itself and reports that
 * socket's events through the Reports given at construction.
 */
#pragma once

#include "platform/net/NetworkEngine.h"

class QWebSocket;

namespace kit {

// A WebSocket connection over a QWebSocket, which it owns.
class QtWebSocketConnection : public WebSocketConnection {
public:
    QtWebSocketConnection(quint64 maxMessageBytes, Reports reports);
    ~QtWebSocketConnection() override;

    void open(const QUrl& url, const QStringList& subprotocols) override;
    void close() override;
    void abort() override;
    qint64 sendBinary(const QByteArray& data) override;
    State state() const override;
    int closeCode() const override;
    QString closeReason() const override;
    QString errorString() const override;
    QString subprotocol() const override;

private:
    // Raw pointer with no parent; the destructor frees it with deleteLater.
    QWebSocket* socket_;
    Reports reports_;
};

} // namespace kit
