#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>

namespace kit {

// One HTTP exchange of the network engine. Its reports come on the thread
// that sent it (the main thread), never inside a call made on it but
// abort(). Deleting it ends the exchange and reports nothing more.
class NetworkTransfer {
public:
    struct Reports {
        std::function<void(qint64 done, qint64 total)> downloadProgress;
        std::function<void(qint64 done, qint64 total)> uploadProgress;
        std::function<void()> headersReceived; // the status and headers are known
        std::function<void()> readyRead;
        std::function<void()> finished; // once, also after abort()
    };

    virtual ~NetworkTransfer() = default;
    virtual void abort() = 0;
    virtual QByteArray readAll() = 0;
    // 0 until the status line has come (and without one).
    virtual int httpStatus() const = 0;
    virtual QString contentType() const = 0;
    // -1 when the reply announces no length.
    virtual qint64 contentLength() const = 0;
    // True when the exchange broke off (or was aborted); errorString says why.
    virtual bool failed() const = 0;
    virtual QString errorString() const = 0;
    virtual QUrl url() const = 0;
    // True when the request never reached the server: the connection was
    // refused or the host (or proxy) not found, so nothing was sent.
    virtual bool unreachable() const { return false; }
};

// One WebSocket connection of the network engine (main thread). Reports come
// as the socket makes them; deleting it drops the connection without a report.
class WebSocketConnection {
public:
    enum class State { Unconnected, Connecting, Connected, Closing };
    struct Reports {
        std::function<void()> connected;
        std::function<void(const QString& text)> textReceived;
        std::function<void()> error; // errorString() says what
        std::function<void(State state)> stateChanged;
    };

    virtual ~WebSocketConnection() = default;
    virtual void open(const QUrl& url, const QStringList& subprotocols) = 0;
    // A normal close (code 1000).
    virtual void close() = 0;
    virtual void abort() = 0;
    virtual qint64 sendBinary(const QByteArray& data) = 0;
    virtual State state() const = 0;
    virtual int closeCode() const = 0;
    virtual QString closeReason() const = 0;
    virtual QString errorString() const = 0;
    virtual QString subprotocol() const = 0;
};

// The kit's way to the network: HTTP, WebSockets and TLS (Qt Network and Qt
// WebSockets, which bring Kerberos, libproxy and the TLS backend with
// them). It lives in a shared library of its own (kit_net_engine) that is
// loaded when the first request, socket or TLS set-up is made, so starting
// the application loads none of those libraries. The kit's HTTP client and
// WebSocket client reach the network only through it.
//
// The engine's library depends on Qt only (it is linked with no undefined
// symbols), so it shares no state with the code that loads it.
class NetworkEngine {
public:
    struct Request {
        QByteArray method; // "GET", "POST", ...
        QUrl url;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        // The most the engine holds for the reply before it is read; 0: no bound.
        qint64 readBufferBytes = 0;
    };

    virtual ~NetworkEngine() = default;

    // Sends the request past any cache (main thread).
    virtual std::unique_ptr<NetworkTransfer> send(const Request& request, NetworkTransfer::Reports reports) = 0;
    // A WebSocket that takes messages (and frames) up to maxMessageBytes.
    virtual std::unique_ptr<WebSocketConnection> makeWebSocket(quint64 maxMessageBytes,
                                                               WebSocketConnection::Reports reports) = 0;
    // Sets up TLS (the backend, OpenSSL, the default configuration, which
    // looks through the system's certificate folders); any thread, once.
    virtual void prepareTls() = 0;

    // The engine, loaded on the first call (from any thread); null, with a
    // warning saying why, when its library cannot be loaded.
    static NetworkEngine* shared();
    // The engine if something has loaded it already; never loads it.
    static NetworkEngine* loaded();

    // The library's file name and the entry point it exports.
    static constexpr const char* kLibraryName = "libkit_net_engine.so";
    static constexpr const char* kEntryPoint = "kit_net_engine_create";
};

} // namespace kit
