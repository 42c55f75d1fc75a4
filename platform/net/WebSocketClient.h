#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>

namespace kit {

class WebSocketClient;
class WebSocketConnection;

// What a WebSocket client tells its listener. Every report arrives on the main
// queue, never inside a call the listener made on the client.
class WebSocketListener {
public:
    virtual ~WebSocketListener() = default;
    virtual void webSocketDidConnect(WebSocketClient* client) {}
    // The connection has ended, or a connect attempt failed. `error` is empty
    // for a normal close (by either side) and describes the failure otherwise.
    virtual void webSocketDidDisconnect(WebSocketClient* client, const QString& error) {}
    virtual void webSocketDidReceiveText(WebSocketClient* client, const QString& text) {}
    // The text messages one read brought in (one report per read, in the
    // order they came). By default each is handed to webSocketDidReceiveText;
    // a listener that wants the whole batch at once takes it here.
    virtual void webSocketDidReceiveTexts(WebSocketClient* client, const QStringList& texts);
};

// A WebSocket client for one URL, offering its subprotocols in order in the
// opening handshake. It writes binary frames and reads text frames only;
// binary frames from the server are dropped unread.
//
// Incoming messages reach the main thread in batches: whatever the socket
// reads in before the listener is told goes over in one posted report, in
// order, so a busy peer costs one event per read rather than one per message
// and painting keeps its turn.
//
// The same client may be connected again after it has disconnected: every
// connect starts a fresh handshake, and reports of an earlier attempt never
// reach the listener after a new one has begun.
//
// The listener is held weakly: it must be a QObject (implementing
// WebSocketListener), and once it is gone reports go nowhere. The Qt signals
// carry the same reports for anyone else who wants them.
class WebSocketClient : public QObject {
    Q_OBJECT
public:
    enum class State { Closed, Connecting, Open, Closing };

    WebSocketClient(const QUrl& url, const QStringList& subprotocols, QObject* parent = nullptr);
    ~WebSocketClient() override;

    // The first socket made in the process sets up Qt's TLS (a plugin,
    // OpenSSL, the default configuration, which looks through the system's
    // certificate folders): up to a hundred milliseconds on a busy machine.
    // This does that once, with the network engine's load, on a thread of
    // its own; no client makes its socket before it has ended (a connect
    // made earlier starts it if need be and waits, Connecting, without
    // holding the main thread). Never waits.
    static void prepare();
    // True once that set-up has ended (with the engine or without it).
    static bool prepared();
    // Tests: runs on the set-up's thread before the set-up.
    static void setPrepareGate(std::function<void()> gate);

    // The largest incoming message (and frame) taken. A peer that sends more
    // gets the connection closed (code 1009, "too much data"), which reports a
    // disconnect with an error, instead of filling the memory.
    static constexpr quint64 kDefaultMaxIncomingMessageBytes = 1 << 20;
    quint64 maxIncomingMessageBytes() const { return maxIncomingMessageBytes_; }
    void setMaxIncomingMessageBytes(quint64 bytes) { maxIncomingMessageBytes_ = bytes; }

    QUrl url() const { return url_; }
    QStringList subprotocols() const { return subprotocols_; }

    void setListener(WebSocketListener* listener);
    WebSocketListener* listener() const;

    // Starts the opening handshake (once the TLS set-up has ended; the
    // connect timeout counts from here). A connection still open, opening
    // or waiting for that set-up is dropped first (without a report).
    void connectToServer();
    // A normal close (code 1000). The disconnect report follows.
    void disconnectFromServer();
    // Writes one binary frame. Answers false (and writes nothing) when the
    // connection is not open.
    bool write(const QByteArray& data);

    State state() const;
    // connectToServer calls so far: reports of an earlier count are stale.
    quint64 connectCount() const { return attempt_; }
    // The subprotocol the server chose, once open.
    QString chosenSubprotocol() const;

signals:
    void connected();
    void disconnected(const QString& error);
    // One batch of text messages, as the listener gets it.
    void textsReceived(const QStringList& texts);

private:
    void dropSocket();
    void openSocket(quint64 attempt);
    void reportConnected(quint64 attempt);
    void reportDisconnected(quint64 attempt, const QString& error);
    void takeText(quint64 attempt, const QString& text);
    void reportTexts(quint64 attempt);

    QUrl url_;
    quint64 maxIncomingMessageBytes_ = kDefaultMaxIncomingMessageBytes;
    QStringList subprotocols_;
    QPointer<QObject> listenerObject_;
    WebSocketListener* listener_ = nullptr;
    std::unique_ptr<WebSocketConnection> socket_;
    bool waitingForTls_ = false; // connecting, the socket not made yet
    quint64 attempt_ = 0;        // counts connect calls; stale reports carry an older one
    bool disconnectReported_ = true;
    bool ownClose_ = false;
    QString error_;
    QStringList pendingTexts_;   // read in, not yet reported
    bool batchPosted_ = false;   // a report of pendingTexts_ is on its way
};

} // namespace kit
