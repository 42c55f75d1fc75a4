/*
 * Declares the Qt Network implementation of MessagingWire. setClientSocket must be given
 * libstrophe's descriptor before libstrophe connects, or accept() turns the connection away.
 */
#pragma once

#include "platform/services/MessagingWire.h"
#include "platform/services/XmlStanzaGate.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

class QSslSocket;
class QTcpServer;
class QTcpSocket;

namespace kit {

// The messaging wire over Qt Network's sockets.
class QtMessagingWire : public QObject, public MessagingWire {
    Q_OBJECT
public:
    explicit QtMessagingWire(const Options& options);
    ~QtMessagingWire() override;

    quint16 start() override;
    void setClientSocket(int fd) override { clientFd_ = fd; }
    Failure failure() const override { return failure_; }
    QString failureText() const override { return failureText_; }
    bool isEncrypted() const override;
    int droppedStanzas() const override { return gate_.dropped(); }
    void close() override;
    void release() override;

private:
    // Negotiating and Handshaking occur only when TLS is required; once Closed, close() does
    // nothing.
    enum class Phase { Connecting, Negotiating, Handshaking, Forwarding, Closed };
    void accept();
    void serverConnected();
    void serverData();
    void clientData();
    void negotiate(const XmlStanzaGate::Piece& piece);
    bool passStanza(QByteArray& stanza);
    void toClient(const QByteArray& bytes);
    void fail(Failure failure, const QString& text);

    Options options_;
    Phase phase_ = Phase::Connecting;
    QTcpServer* listener_ = nullptr;
    QSslSocket* server_ = nullptr;
    QPointer<QTcpSocket> client_;
    // -1 until setClientSocket; while negative, accept() takes no connection.
    int clientFd_ = -1;
    // Built with the options' depth and stanza-size bounds; reset when the server's stream
    // restarts inside TLS.
    XmlStanzaGate gate_;
    QByteArray toServer_; // from libstrophe, until the server side is ready
    QByteArray toClient_; // from the server, until libstrophe's side is taken
    Failure failure_ = Failure::None;
    QString failureText_;
};

} // namespace kit
