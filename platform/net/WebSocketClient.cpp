#include "platform/net/WebSocketClient.h"

#include "platform/core/MainQueue.h"
#include "platform/core/SerialQueue.h"
#include "platform/core/Timer.h"

#include <QSslConfiguration>
#include <QSslSocket>
#include <QWebSocket>
#include <QWebSocketHandshakeOptions>
#include <mutex>

namespace kit {

void WebSocketListener::webSocketDidReceiveTexts(WebSocketClient* client, const QStringList& texts)
{
    const QPointer<WebSocketClient> alive(client);
    const quint64 connection = client->connectCount();
    for (const QString& text : texts) {
        webSocketDidReceiveText(client, text);
        // The listener may have deleted or reconnected the client: the rest
        // belongs to a connection it has done with.
        if (!alive || alive->connectCount() != connection || alive->state() == WebSocketClient::State::Closed)
            return;
    }
}

namespace {
// A handshake that has not finished by then counts as a failed connect.
constexpr double kConnectTimeout = 15.0;
} // namespace

WebSocketClient::WebSocketClient(const QUrl& url, const QStringList& subprotocols, QObject* parent)
    : QObject(parent), url_(url), subprotocols_(subprotocols)
{
}

WebSocketClient::~WebSocketClient()
{
    dropSocket();
}

void WebSocketClient::prepare()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The queue lives as long as the process.
        static auto* loader = new SerialQueue(QStringLiteral("tls backend loader"));
        loader->async([] {
            // The backends, OpenSSL, and the default configuration, which
            // looks through the system's certificate folders.
            if (QSslSocket::supportsSsl())
                QSslConfiguration::defaultConfiguration();
        });
    });
}

void WebSocketClient::setListener(WebSocketListener* listener)
{
    listener_ = listener;
    listenerObject_ = dynamic_cast<QObject*>(listener);
}

WebSocketListener* WebSocketClient::listener() const
{
    return listenerObject_ ? listener_ : nullptr;
}

void WebSocketClient::dropSocket()
{
    if (!socket_)
        return;
    QWebSocket* s = socket_;
    socket_ = nullptr;
    s->disconnect(this);
    s->abort();
    s->deleteLater();
    // What the old connection read in is not reported; a report already
    // posted for it finds a newer attempt and does nothing.
    pendingTexts_.clear();
    batchPosted_ = false;
}

void WebSocketClient::connectToServer()
{
    dropSocket();
    const quint64 attempt = ++attempt_;
    disconnectReported_ = false;
    ownClose_ = false;
    error_.clear();

    socket_ = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    QWebSocket* s = socket_;
    s->setMaxAllowedIncomingMessageSize(maxIncomingMessageBytes_);
    s->setMaxAllowedIncomingFrameSize(maxIncomingMessageBytes_);
    connect(s, &QWebSocket::connected, this, [this, attempt] {
        MainQueue::async(this, [this, attempt] { reportConnected(attempt); });
    });
    connect(s, &QWebSocket::textMessageReceived, this,
            [this, attempt](const QString& text) { takeText(attempt, text); });
    connect(s, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            [this, s](QAbstractSocket::SocketError) {
                if (!ownClose_ && error_.isEmpty())
                    error_ = s->errorString();
            });
    connect(s, &QWebSocket::stateChanged, this, [this, s, attempt](QAbstractSocket::SocketState st) {
        if (st != QAbstractSocket::UnconnectedState)
            return;
        // A close by either side for a reason (a message over the bound, a
        // protocol fault) is a failure, not a normal end.
        if (!ownClose_ && error_.isEmpty() && s->closeCode() != QWebSocketProtocol::CloseCodeNormal)
            error_ = QStringLiteral("The connection was closed (code %1) %2")
                         .arg(int(s->closeCode()))
                         .arg(s->closeReason());
        // The socket's error may follow its state change: read it when reporting.
        MainQueue::async(this, [this, attempt] { reportDisconnected(attempt, ownClose_ ? QString() : error_); });
    });

    Timer::singleShot(kConnectTimeout, s, [this, s, attempt] {
        if (attempt != attempt_ || s->state() == QAbstractSocket::ConnectedState)
            return;
        if (error_.isEmpty())
            error_ = QStringLiteral("The opening handshake timed out");
        s->abort();
        const QString error = error_;
        MainQueue::async(this, [this, attempt, error] { reportDisconnected(attempt, error); });
    });

    QWebSocketHandshakeOptions options;
    options.setSubprotocols(subprotocols_);
    s->open(url_, options);
}

void WebSocketClient::disconnectFromServer()
{
    if (!socket_)
        return;
    // Our own close is a normal one, whatever the socket says on the way down.
    error_.clear();
    QWebSocket* s = socket_;
    const quint64 attempt = attempt_;
    if (s->state() == QAbstractSocket::ConnectedState) {
        ownClose_ = true;
        s->close(QWebSocketProtocol::CloseCodeNormal);
        // A peer that never answers the close still ends the connection.
        Timer::singleShot(5.0, s, [s] { s->abort(); });
    } else {
        s->disconnect(this);
        s->abort();
        MainQueue::async(this, [this, attempt] { reportDisconnected(attempt, QString()); });
    }
}

bool WebSocketClient::write(const QByteArray& data)
{
    if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState)
        return false;
    return socket_->sendBinaryMessage(data) == data.size();
}

WebSocketClient::State WebSocketClient::state() const
{
    if (!socket_ || disconnectReported_)
        return State::Closed;
    switch (socket_->state()) {
    case QAbstractSocket::ConnectedState:
        return State::Open;
    case QAbstractSocket::ClosingState:
        return State::Closing;
    case QAbstractSocket::UnconnectedState:
        return State::Closed;
    default:
        return State::Connecting;
    }
}

QString WebSocketClient::chosenSubprotocol() const
{
    return socket_ ? socket_->subprotocol() : QString();
}

void WebSocketClient::reportConnected(quint64 attempt)
{
    if (attempt != attempt_ || disconnectReported_)
        return;
    if (WebSocketListener* l = listener())
        l->webSocketDidConnect(this);
    emit connected();
}

void WebSocketClient::reportDisconnected(quint64 attempt, const QString& error)
{
    if (attempt != attempt_ || disconnectReported_)
        return;
    disconnectReported_ = true;
    if (WebSocketListener* l = listener())
        l->webSocketDidDisconnect(this, error);
    emit disconnected(error);
}

void WebSocketClient::takeText(quint64 attempt, const QString& text)
{
    if (attempt != attempt_)
        return;
    pendingTexts_.append(text);
    if (batchPosted_)
        return;
    // Every message the socket reads in before this report runs joins it.
    batchPosted_ = true;
    MainQueue::async(this, [this, attempt] { reportTexts(attempt); });
}

void WebSocketClient::reportTexts(quint64 attempt)
{
    if (attempt != attempt_)
        return;
    batchPosted_ = false;
    const QStringList texts = std::exchange(pendingTexts_, {});
    if (disconnectReported_ || texts.isEmpty())
        return;
    const QPointer<WebSocketClient> alive(this);
    if (WebSocketListener* l = listener())
        l->webSocketDidReceiveTexts(this, texts);
    if (alive && attempt == attempt_)
        emit textsReceived(texts);
}

} // namespace kit
