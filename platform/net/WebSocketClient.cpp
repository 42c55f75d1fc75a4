#include "platform/net/WebSocketClient.h"

#include "platform/core/threads/BackgroundSetUp.h"
#include "platform/core/time/MainQueue.h"
#include "platform/core/time/Timer.h"
#include "platform/net/NetworkEngine.h"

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
constexpr int kCloseNormal = 1000;
} // namespace

WebSocketClient::WebSocketClient(const QUrl& url, const QStringList& subprotocols, QObject* parent)
    : QObject(parent), url_(url), subprotocols_(subprotocols)
{
}

WebSocketClient::~WebSocketClient() = default;

namespace {
// The network engine's load and Qt's TLS set-up, once per process.
BackgroundSetUp& tlsSetUp()
{
    // Lives as long as the process: its thread may still be setting up at the end.
    static auto* setUp = new BackgroundSetUp(QStringLiteral("tls backend loader"), [] {
        if (NetworkEngine* engine = NetworkEngine::shared())
            engine->prepareTls();
    });
    return *setUp;
}
} // namespace

void WebSocketClient::prepare() { tlsSetUp().start(); }

bool WebSocketClient::prepared() { return tlsSetUp().ended(); }

void WebSocketClient::setPrepareGate(std::function<void()> gate) { tlsSetUp().setGate(std::move(gate)); }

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
    waitingForTls_ = false;
    if (!socket_)
        return;
    // Dropped without a report; what the old connection read in is not
    // reported either, and a report already posted for it finds a newer
    // attempt and does nothing.
    socket_.reset();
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

    Timer::singleShot(kConnectTimeout, this, [this, attempt] {
        if (attempt != attempt_ || disconnectReported_)
            return;
        if (socket_) {
            if (socket_->state() == WebSocketConnection::State::Connected)
                return;
            socket_->abort();
        } else if (!waitingForTls_) {
            return;
        }
        waitingForTls_ = false;
        if (error_.isEmpty())
            error_ = QStringLiteral("The opening handshake timed out");
        const QString error = error_;
        MainQueue::async(this, [this, attempt, error] { reportDisconnected(attempt, error); });
    });

    // Making a socket before TLS is set up would set it up here, or wait on
    // the main thread for the set-up's thread to finish it.
    if (!tlsSetUp().ended()) {
        waitingForTls_ = true;
        tlsSetUp().whenEnded(this, [this, attempt] {
            if (attempt != attempt_ || !waitingForTls_)
                return;
            waitingForTls_ = false;
            openSocket(attempt);
        });
        return;
    }
    openSocket(attempt);
}

void WebSocketClient::openSocket(quint64 attempt)
{
    NetworkEngine* engine = NetworkEngine::shared();
    if (!engine) {
        MainQueue::async(this, [this, attempt] {
            reportDisconnected(attempt, QStringLiteral("the network engine is not available"));
        });
        return;
    }
    WebSocketConnection::Reports reports;
    reports.connected = [this, attempt] {
        MainQueue::async(this, [this, attempt] { reportConnected(attempt); });
    };
    reports.textReceived = [this, attempt](const QString& text) { takeText(attempt, text); };
    reports.error = [this] {
        if (!ownClose_ && error_.isEmpty() && socket_)
            error_ = socket_->errorString();
    };
    reports.stateChanged = [this, attempt](WebSocketConnection::State st) {
        if (st != WebSocketConnection::State::Unconnected)
            return;
        // A close by either side for a reason (a message over the bound, a
        // protocol fault) is a failure, not a normal end.
        if (!ownClose_ && error_.isEmpty() && socket_ && socket_->closeCode() != kCloseNormal)
            error_ = QStringLiteral("The connection was closed (code %1) %2")
                         .arg(socket_->closeCode())
                         .arg(socket_->closeReason());
        // The socket's error may follow its state change: read it when reporting.
        MainQueue::async(this, [this, attempt] { reportDisconnected(attempt, ownClose_ ? QString() : error_); });
    };
    socket_ = engine->makeWebSocket(maxIncomingMessageBytes_, std::move(reports));
    socket_->open(url_, subprotocols_);
}

void WebSocketClient::disconnectFromServer()
{
    if (!socket_ && !waitingForTls_)
        return;
    // Our own close is a normal one, whatever the socket says on the way down.
    error_.clear();
    const quint64 attempt = attempt_;
    if (socket_ && socket_->state() == WebSocketConnection::State::Connected) {
        ownClose_ = true;
        socket_->close();
        // A peer that never answers the close still ends the connection.
        Timer::singleShot(5.0, this, [this, attempt] {
            if (attempt == attempt_ && socket_)
                socket_->abort();
        });
    } else {
        // Its reports are for an attempt that has ended.
        socket_.reset();
        waitingForTls_ = false;
        MainQueue::async(this, [this, attempt] { reportDisconnected(attempt, QString()); });
    }
}

bool WebSocketClient::write(const QByteArray& data)
{
    if (!socket_ || socket_->state() != WebSocketConnection::State::Connected)
        return false;
    return socket_->sendBinary(data) == data.size();
}

WebSocketClient::State WebSocketClient::state() const
{
    if (disconnectReported_)
        return State::Closed;
    if (!socket_)
        return waitingForTls_ ? State::Connecting : State::Closed;
    switch (socket_->state()) {
    case WebSocketConnection::State::Connected:
        return State::Open;
    case WebSocketConnection::State::Closing:
        return State::Closing;
    case WebSocketConnection::State::Unconnected:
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
