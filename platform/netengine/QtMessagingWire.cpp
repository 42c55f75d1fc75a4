/*
 * Relays an XMPP stream between libstrophe and the server. libstrophe connects to a loopback
 * listener that start() opens on a free port, and the wire holds its own socket to the configured
 * host. Server bytes pass through an XmlStanzaGate in pieces. When TLS is required, the wire first
 * runs STARTTLS on a stream of its own, then starts encryption and forwards both ways. Until each
 * side is ready, its bytes wait in toServer_ or toClient_. A failure is recorded by fail() and
 * ends in close(), which shuts the listener and both sockets.
 */
#include "platform/netengine/QtMessagingWire.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>

#include <sys/socket.h>
#include <netinet/in.h>

namespace kit {

namespace {

// What the server may buffer towards libstrophe while its side is not yet taken.
const qsizetype kMaxWaiting = 1024 * 1024;

// The local port of a socket of this process (0 when it has none).
quint16 localPort(int fd)
{
    // Asks the system for the socket's own address; an invalid descriptor makes getsockname fail
    // and yields 0, as does any family but IPv4 or IPv6.
    sockaddr_storage address{};
    socklen_t size = sizeof(address);
    if (fd < 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return 0;
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
    return 0;
}

// The byte after the name must end the tag name. So "<proceed/>" and "<proceed xmlns=...>" match,
// but "<proceeding>" does not, and a stanza that is only "<proceed" fails the size check.
bool startsWithElement(const QByteArray& stanza, const char* name)
{
    const QByteArray open = QByteArray("<") + name;
    if (!stanza.startsWith(open) || stanza.size() <= open.size())
        return false;
    const char next = stanza.at(open.size());
    return next == ' ' || next == '>' || next == '/' || next == '\t' || next == '\n' || next == '\r';
}

} // namespace

QtMessagingWire::QtMessagingWire(const Options& options)
    : options_(options), gate_(options.maxDepth, options.maxStanzaBytes)
{
}

QtMessagingWire::~QtMessagingWire() { close(); }

bool QtMessagingWire::isEncrypted() const { return server_ && server_->isEncrypted(); }

quint16 QtMessagingWire::start()
{
    listener_ = new QTcpServer(this);
    // Port 0 lets the system pick a free loopback port, which is returned for libstrophe to
    // connect to; 0 is returned when listening fails.
    if (!listener_->listen(QHostAddress::LocalHost, 0))
        return 0;
    connect(listener_, &QTcpServer::newConnection, this, &QtMessagingWire::accept);

    server_ = new QSslSocket(this);
    // At most this much waits read and unhandled; the gate bounds the rest.
    server_->setReadBufferSize(256 * 1024);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // The peer is verified whether or not a CA file is given. With one given, its certificates
    // replace the default ones. The name checked is the configured domain, not the host connected
    // to.
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!options_.caFile.isEmpty()) {
        const QList<QSslCertificate> trusted = QSslCertificate::fromPath(options_.caFile);
        if (trusted.isEmpty()) {
            fail(Failure::Tls, QStringLiteral("no certificate in %1").arg(options_.caFile));
            return listener_->serverPort();
        }
        tls.setCaCertificates(trusted);
    }
    server_->setSslConfiguration(tls);
    server_->setPeerVerifyName(options_.domain);
    connect(server_, &QSslSocket::connected, this, &QtMessagingWire::serverConnected);
    connect(server_, &QSslSocket::readyRead, this, &QtMessagingWire::serverData);
    connect(server_, &QSslSocket::encrypted, this, [this] {
        // Reached once the handshake begun in negotiate() ends: whatever libstrophe wrote
        // meanwhile goes out first, in order.
        phase_ = Phase::Forwarding;
        if (!toServer_.isEmpty())
            server_->write(std::exchange(toServer_, {}));
    });
    connect(server_, &QSslSocket::sslErrors, this, [this](const QList<QSslError>& errors) {
        fail(Failure::Tls, errors.isEmpty() ? QStringLiteral("TLS failed") : errors.first().errorString());
    });
    // Either socket ending closes the whole wire; close() returns at once when already Closed, so
    // signals caused by its own abort stop there.
    connect(server_, &QSslSocket::disconnected, this, [this] { close(); });
    connect(server_, &QSslSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        if (phase_ != Phase::Closed)
            close();
    });
    server_->connectToHost(options_.host, quint16(options_.port));
    return listener_->serverPort();
}

void QtMessagingWire::accept()
{
    while (QTcpSocket* s = listener_->nextPendingConnection()) {
        // Only libstrophe's own connection: its local port is this one's peer port.
        if (client_ || clientFd_ < 0 || s->peerPort() != localPort(clientFd_)) {
            s->abort();
            s->deleteLater();
            continue;
        }
        client_ = s;
        s->setParent(this);
        // No further connection is wanted once libstrophe's side is taken.
        listener_->close();
        connect(s, &QTcpSocket::readyRead, this, &QtMessagingWire::clientData);
        connect(s, &QTcpSocket::disconnected, this, [this] { close(); });
        // Server bytes that arrived before libstrophe connected go first, keeping their order.
        if (!toClient_.isEmpty())
            s->write(std::exchange(toClient_, {}));
        // A wire that closed before libstrophe connected still hands over what it buffered, then
        // ends that connection too.
        if (phase_ == Phase::Closed)
            s->disconnectFromHost();
    }
}

void QtMessagingWire::serverConnected()
{
    if (!options_.requireTls) {
        phase_ = Phase::Forwarding;
        if (!toServer_.isEmpty())
            server_->write(std::exchange(toServer_, {}));
        return;
    }
    // STARTTLS on a stream of our own; libstrophe's stream starts inside TLS.
    phase_ = Phase::Negotiating;
    // The domain is escaped because it goes inside a quoted attribute of the stream header.
    const QByteArray domain = options_.domain.toHtmlEscaped().toUtf8();
    server_->write("<?xml version='1.0'?><stream:stream to='" + domain
                   + "' version='1.0' xmlns='jabber:client' xmlns:stream='http://etherx.jabber.org/streams'>");
}

void QtMessagingWire::serverData()
{
    // Reads at most 64 KiB at a time and loops until the socket is drained, stopping as soon as
    // the wire closes.
    while (server_ && server_->bytesAvailable() > 0 && phase_ != Phase::Closed) {
        if (phase_ == Phase::Handshaking)
            return; // the TLS layer reads on its own
        const QList<XmlStanzaGate::Piece> pieces = gate_.take(server_->read(64 * 1024));
        // Once the gate reports a failure, nothing more from the server is forwarded.
        if (gate_.failed()) {
            fail(Failure::Broken, QStringLiteral("the server broke the stream"));
            return;
        }
        for (const XmlStanzaGate::Piece& piece : pieces) {
            if (phase_ == Phase::Negotiating) {
                negotiate(piece);
                // After <proceed/> the rest of this read is not used, and the next turn of the
                // loop returns at Handshaking.
                if (phase_ != Phase::Negotiating)
                    break;
                continue;
            }
            QByteArray bytes = piece.bytes;
            if (piece.stanza && !passStanza(bytes))
                return;
            toClient(bytes);
        }
    }
}

void QtMessagingWire::negotiate(const XmlStanzaGate::Piece& piece)
{
    if (!piece.stanza)
        return; // the server's stream header
    const QByteArray& s = piece.bytes;
    // A features stanza without STARTTLS would leave the stream in the clear, so it fails as
    // Insecure.
    if (startsWithElement(s, "stream:features")) {
        if (!s.contains("<starttls")) {
            fail(Failure::Insecure, QStringLiteral("the server offers no TLS"));
            return;
        }
        server_->write("<starttls xmlns='urn:ietf:params:xml:ns:xmpp-tls'/>");
    } else if (startsWithElement(s, "proceed")) {
        phase_ = Phase::Handshaking;
        // The gate starts over because the server opens a fresh stream inside TLS.
        gate_.reset();
        server_->startClientEncryption();
    } else {
        fail(Failure::Insecure, QStringLiteral("the server refused TLS"));
    }
}

// Without TLS the server's offer of login mechanisms keeps SCRAM only.
bool QtMessagingWire::passStanza(QByteArray& stanza)
{
    // Only an unencrypted features stanza that lists mechanisms is rewritten; everything else
    // passes unchanged.
    if (isEncrypted() || !startsWithElement(stanza, "stream:features") || !stanza.contains("<mechanisms"))
        return true;
    static const QRegularExpression mechanism(QStringLiteral("<mechanism>\\s*([^<\\s]*)\\s*</mechanism>"));
    QString text = QString::fromUtf8(stanza);
    bool scram = false;
    QString kept;
    qsizetype from = 0;
    // For <mechanism>PLAIN</mechanism><mechanism>SCRAM-SHA-1</mechanism>, the text before each
    // match is copied, the PLAIN element is dropped and the SCRAM-SHA-1 one kept, leaving only
    // <mechanism>SCRAM-SHA-1</mechanism>.
    for (auto it = mechanism.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        kept += text.mid(from, m.capturedStart() - from);
        if (m.captured(1).startsWith(QLatin1String("SCRAM-"))) {
            kept += m.captured(0);
            scram = true;
        }
        from = m.capturedEnd();
    }
    kept += text.mid(from);
    if (!scram) {
        fail(Failure::Insecure, QStringLiteral("the server offers no login but in the clear"));
        return false;
    }
    stanza = kept.toUtf8();
    return true;
}

void QtMessagingWire::toClient(const QByteArray& bytes)
{
    if (client_) {
        client_->write(bytes);
        return;
    }
    // With 1,000,000 bytes waiting, a 100,000-byte piece would make 1,100,000, over the 1,048,576
    // limit, so the wire fails instead of buffering it.
    if (toClient_.size() + bytes.size() > kMaxWaiting) {
        fail(Failure::Broken, QStringLiteral("too much before the client connected"));
        return;
    }
    toClient_ += bytes;
}

void QtMessagingWire::clientData()
{
    if (!client_)
        return;
    const QByteArray bytes = client_->readAll();
    if (phase_ == Phase::Forwarding && server_)
        server_->write(bytes);
    else if (phase_ != Phase::Closed)
        toServer_ += bytes; // libstrophe's stream header, while TLS is set up
}

void QtMessagingWire::fail(Failure failure, const QString& text)
{
    // Only the first failure is kept; later ones, often caused by the close itself, do not
    // overwrite it.
    if (failure_ == Failure::None) {
        failure_ = failure;
        failureText_ = text;
    }
    close();
}

void QtMessagingWire::close()
{
    if (phase_ == Phase::Closed)
        return;
    // Set before the sockets are touched, so the disconnected and error handlers that abort() may
    // fire re-enter close() and return.
    phase_ = Phase::Closed;
    if (listener_)
        listener_->close();
    if (server_)
        server_->abort();
    // libstrophe's side gets an orderly disconnect, which lets pending writes go out, while the
    // server side is cut at once.
    if (client_)
        client_->disconnectFromHost();
}

void QtMessagingWire::release()
{
    close();
    // The object is deleted from the event loop after the current event, not here.
    deleteLater();
}

} // namespace kit

// A C entry point that the engine library exports by name; the wire it makes is ended with
// release(), which closes and deletes it later.
extern "C" __attribute__((visibility("default"))) kit::MessagingWire* kit_net_engine_make_messaging_wire(
    const kit::MessagingWire::Options& options)
{
    return new kit::QtMessagingWire(options);
}
