#pragma once

#include "standin/HttpReply.h"
#include "standin/HttpRequest.h"
#include "standin/ScriptedReply.h"

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QObject>
#include <QTcpServer>
#include <functional>
#include <optional>

class QTcpSocket;

namespace standin {

// The stand-in's HTTP API server: a small HTTP/1.1 server (one request per
// connection) on a local address, with routes by path, a log of every request
// and per-path scripting of the replies, so tests can play any server
// behaviour: other codes or content types, broken bodies, slow answers,
// dropped connections, or no server at all.
//
// Paths are matched without their leading and trailing "/": a route for
// "Api/User/accesstoken/username/userpwd/" answers "/Api/User/accesstoken/username/userpwd"
// too. A prefix route answers every path below its prefix (tokens in the path).
class ApiServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<HttpReply(const HttpRequest&)>;

    explicit ApiServer(QObject* parent = nullptr);
    ~ApiServer() override;

    // Port 0 takes a free port. errorString() says why listening failed.
    bool listen(const QHostAddress& host = QHostAddress::LocalHost, quint16 port = 0);
    QString errorString() const { return server_.errorString(); }
    quint16 port() const { return port_; }
    QHostAddress host() const { return host_; }
    // "http://127.0.0.1:PORT/"
    QString baseUrl() const;
    // baseUrl() + path
    QString url(const QString& path) const;

    void route(const QString& path, Handler handler);
    void routePrefix(const QString& prefix, Handler handler);

    // Bounds on what a request may bring. A header past kMaxHeaderBytes is
    // answered 431, however it arrives; a body past its path's bound (set
    // here, else kDefaultBodyLimit) 413 as soon as its header declares it,
    // and none of it is read. A body within its bound is kept as it arrives.
    static constexpr qsizetype kMaxHeaderBytes = 64 * 1024;
    static constexpr qsizetype kDefaultBodyLimit = 1024 * 1024;
    void setBodyLimit(const QString& path, qsizetype bytes);
    qsizetype bodyLimit(const QString& path) const;
    // The most request bytes (headers and bodies of requests still being
    // received, on all connections together) the server has held at once.
    qsizetype peakBufferedBytes() const { return peakBuffered_; }
    qsizetype bufferedBytes() const { return buffered_; }
    // The memory those bytes take now. A buffer grows as its bytes come:
    // nothing is set aside for a length a header declares.
    qsizetype reservedBytes() const;

    // Bounds on how long a request may take, on the kit clock (which tests
    // step; a server on a thread of its own keeps them on real time). Its
    // header must be whole kHeaderDeadline seconds after its connection
    // opens: no shorter than the application's own wait for an answer
    // (kit::HttpClient's 30 s on the same clock), so a request its client
    // still waits for is never cut off. Each kMinBodyRate bytes of its body
    // that come give it a second more, so a body must keep coming at that
    // rate on average. A connection past its deadline is closed unanswered.
    static constexpr double kHeaderDeadline = 30;
    static constexpr double kMinBodyRate = 8 * 1024;
    // The connections one client (one peer address) may hold open at once;
    // one past it is closed as it comes. A real client never comes near:
    // the application's HTTP client, its picture downloads and its web
    // pages share one address, at most 6 connections to a host each (the
    // web engine's and the network stack's bound), and the tests open a few
    // at once; yet a client holding this many still leaves the process's
    // descriptors (1,024 by default) to everyone else.
    static constexpr int kMaxConnectionsPerClient = 64;
    // The connections open now, all clients together.
    int connectionCount() const { return int(pending_.size()); }

    // The next `times` requests to `path` get this reply; times < 0 scripts
    // every request until clearScripts(). Scripts for a path queue up.
    void script(const QString& path, const ScriptedReply& reply, int times = 1);
    void clearScripts();
    // Sends the replies held for `path` (ScriptedReply::held()); answers how
    // many went out.
    int release(const QString& path);

    // Stops listening: new connections are refused until acceptConnections().
    void refuseConnections();
    bool acceptConnections();
    bool isAccepting() const { return server_.isListening(); }

    QList<HttpRequest> requests() const { return log_; }
    QList<HttpRequest> requests(const QString& path) const;
    int requestCount(const QString& path) const { return int(requests(path).size()); }
    void clearLog() { log_.clear(); }

    static QString normalizedPath(const QString& path);
    // "a=1&b=%E4%B8%AD" -> {a: "1", b: "中"}; "+" reads as a blank.
    static QMap<QString, QString> decodeForm(const QByteArray& encoded);

signals:
    void requestReceived(const standin::HttpRequest& request);

private:
    struct Pending {
        QByteArray buffer;                  // the header until it is read, then the body
        std::optional<HttpRequest> request; // once the header is read
        qint64 length = 0;                  // the body's declared length
        bool handled = false;
        QHostAddress client;                // the peer, what the per-client bound counts by
        qsizetype bodyCounted = 0;          // the body that had come when the deadline was last set
    };
    static constexpr qint64 kReadChunk = 256 * 1024;
    static constexpr int kLingerMs = 5000; // how long a refused request's rest is read and dropped
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    // Reads the header in p.buffer (up to headerEnd) into p.request; answers
    // the status to refuse the request with, or 0.
    int parseHeader(Pending& p, qsizetype headerEnd);
    void keep(Pending& p, const QByteArray& bytes);
    // At the connection's deadline: closes it unless its request is whole
    // or body that came since has moved the deadline on.
    void checkDeadline(QTcpSocket* socket);
    void forget(QTcpSocket* socket);
    void refuse(QTcpSocket* socket, Pending& p, int status);
    void handle(QTcpSocket* socket, HttpRequest request);
    HttpReply answer(const HttpRequest& request) const;
    static QByteArray replyBytes(const HttpReply& reply);
    static void send(QTcpSocket* socket, const HttpReply& reply);

    QTcpServer server_; // a child, so it moves with this object to a serving thread
    QHostAddress host_;
    quint16 port_ = 0;
    QHash<QString, Handler> routes_;
    QList<QPair<QString, Handler>> prefixRoutes_;
    struct Script {
        ScriptedReply reply;
        int remaining;
    };
    QHash<QString, QList<Script>> scripts_;
    QHash<QString, QList<std::function<void()>>> held_;
    QHash<QTcpSocket*, Pending> pending_; // every open connection
    QHash<QHostAddress, int> clients_;    // open connections by peer address
    QHash<QString, qsizetype> bodyLimits_;
    qsizetype buffered_ = 0;
    qsizetype peakBuffered_ = 0;
    QList<HttpRequest> log_;
};

} // namespace standin
