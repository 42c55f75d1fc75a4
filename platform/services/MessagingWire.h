#pragma once

#include "platform/services/XmlStanzaGate.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

class QSslSocket;
class QTcpServer;
class QTcpSocket;

namespace kit {

// The messaging client's line to its server. libstrophe reaches it through a
// loopback socket of this process; this side does the TLS (STARTTLS,
// checking the server's certificate against the configured one, or the
// system's when none is configured), and passes what the server sends
// through an XmlStanzaGate before libstrophe parses any of it, so a stanza
// nested too deep or grown too large is dropped before it is built into a
// tree or rendered. Where TLS is not required and the server offers none, the
// server's offer of login mechanisms is cut to SCRAM before libstrophe sees
// it, so the password never travels in the clear; a server that offers no
// SCRAM is refused.
class MessagingWire : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString host; // an address
        int port = 0;
        QString domain;
        bool requireTls = true;
        QString caFile; // the certificate(s) to trust; empty: the system's
        int maxDepth = 32;
        qsizetype maxStanzaBytes = 512 * 1024;
    };
    enum class Failure {
        None,
        Insecure, // no TLS where it is required, or no safe login without it
        Tls,      // the TLS handshake failed (an untrusted certificate)
        Broken,   // the server broke the stream
    };

    explicit MessagingWire(const Options& options, QObject* parent = nullptr);
    ~MessagingWire() override;

    // Listens on loopback and connects to the server; answers the loopback
    // port for libstrophe, 0 when nothing could listen.
    quint16 start();
    // libstrophe's socket: only its connection is taken on the loopback port.
    void setClientSocket(int fd) { clientFd_ = fd; }

    Failure failure() const { return failure_; }
    QString failureText() const { return failureText_; }
    bool isEncrypted() const;
    int droppedStanzas() const { return gate_.dropped(); }
    // Closes both sides.
    void close();

private:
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
    int clientFd_ = -1;
    XmlStanzaGate gate_;
    QByteArray toServer_; // from libstrophe, until the server side is ready
    QByteArray toClient_; // from the server, until libstrophe's side is taken
    Failure failure_ = Failure::None;
    QString failureText_;
};

} // namespace kit
