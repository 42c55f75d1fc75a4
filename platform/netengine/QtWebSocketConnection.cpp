/*
 * Adapts a QWebSocket to the engine's WebSocketConnection interface. The constructor caps incoming
 * frames and messages and forwards the socket's connected, text, error and state signals to
 * whichever Reports callbacks are set. The other methods pass straight through to the socket, with
 * Qt's socket states folded into the interface's four. The destructor cuts that forwarding before
 * it aborts the socket, so no report can reach a connection that is being destroyed.
 */
#include "platform/netengine/QtWebSocketConnection.h"

#include <QWebSocket>
#include <QWebSocketHandshakeOptions>

namespace kit {

namespace {

// HostLookup, Connecting, Bound and Listening all reach the default branch and count as
// Connecting.
WebSocketConnection::State stateOf(QAbstractSocket::SocketState state)
{
    switch (state) {
    case QAbstractSocket::UnconnectedState:
        return WebSocketConnection::State::Unconnected;
    case QAbstractSocket::ConnectedState:
        return WebSocketConnection::State::Connected;
    case QAbstractSocket::ClosingState:
        return WebSocketConnection::State::Closing;
    default:
        return WebSocketConnection::State::Connecting;
    }
}

} // namespace

QtWebSocketConnection::QtWebSocketConnection(quint64 maxMessageBytes, Reports reports)
    : socket_(new QWebSocket(QString(), QWebSocketProtocol::VersionLatest)), reports_(std::move(reports))
{
    socket_->setMaxAllowedIncomingMessageSize(maxMessageBytes);
    // One limit serves both, so no single frame may be larger than a whole message may be.
    socket_->setMaxAllowedIncomingFrameSize(maxMessageBytes);
    // The lambdas capture a pointer to the member rather than a copy, so they are valid only while
    // this object lives.
    const Reports* r = &reports_;
    QObject::connect(socket_, &QWebSocket::connected, socket_, [r] {
        if (r->connected)
            r->connected();
    });
    QObject::connect(socket_, &QWebSocket::textMessageReceived, socket_, [r](const QString& text) {
        if (r->textReceived)
            r->textReceived(text);
    });
    QObject::connect(socket_, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), socket_,
                     [r](QAbstractSocket::SocketError) {
                         if (r->error)
                             r->error();
                     });
    QObject::connect(socket_, &QWebSocket::stateChanged, socket_, [r](QAbstractSocket::SocketState state) {
        if (r->stateChanged)
            r->stateChanged(stateOf(state));
    });
}

QtWebSocketConnection::~QtWebSocketConnection()
{
    socket_->disconnect(socket_); // the reports, whose context is the socket
    // Any signal that abort() emits no longer reaches reports_, because the forwarding was removed
    // on the line above.
    socket_->abort();
    // The socket is freed later from the event loop, which still works when this destructor runs
    // inside one of the socket's own signals.
    socket_->deleteLater();
}

void QtWebSocketConnection::open(const QUrl& url, const QStringList& subprotocols)
{
    QWebSocketHandshakeOptions options;
    options.setSubprotocols(subprotocols);
    // The subprotocols are offered in the opening handshake; the one the server picked is read
    // back through subprotocol().
    socket_->open(url, options);
}

void QtWebSocketConnection::close() { socket_->close(QWebSocketProtocol::CloseCodeNormal); }

void QtWebSocketConnection::abort() { socket_->abort(); }

qint64 QtWebSocketConnection::sendBinary(const QByteArray& data) { return socket_->sendBinaryMessage(data); }

WebSocketConnection::State QtWebSocketConnection::state() const { return stateOf(socket_->state()); }

int QtWebSocketConnection::closeCode() const { return int(socket_->closeCode()); }

QString QtWebSocketConnection::closeReason() const { return socket_->closeReason(); }

QString QtWebSocketConnection::errorString() const { return socket_->errorString(); }

QString QtWebSocketConnection::subprotocol() const { return socket_->subprotocol(); }

} // namespace kit
