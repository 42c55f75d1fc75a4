#include "standin/ApiServer.h"

#include "platform/core/time/Guard.h"
#include "platform/core/time/MainQueue.h"
#include "platform/core/time/Timer.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include "platform/core/time/Date.h"
#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <sys/socket.h>

namespace standin {

namespace {
// Requests logged with bodies up to this size; of a larger one the log keeps
// the header, the body's size and the form's short values.
constexpr qsizetype kMaxLoggedBody = 1024 * 1024;
constexpr qsizetype kMaxLoggedFormValue = 4 * 1024;

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// What the socket has, up to `limit` bytes. QIODevice::read(n) sets n bytes
// aside before it reads: every read of a body would set aside all of the
// rest its header declared.
QByteArray readUpTo(QTcpSocket* socket, qint64 limit)
{
    return socket->read(std::min(socket->bytesAvailable(), limit));
}

// Runs fn `seconds` from now on the kit clock while `context` lives. The kit
// clock's timers are the main thread's: a server on a thread of its own (the
// benches') times on that thread's real time.
void after(double seconds, QObject* context, std::function<void()> fn)
{
    if (kit::MainQueue::isMainThread()) {
        kit::Timer::singleShot(seconds, context, std::move(fn));
        return;
    }
    const auto ms = std::chrono::milliseconds(qint64(std::ceil(std::max(0.0, seconds) * 1000)));
    QTimer::singleShot(ms, context, std::move(fn));
}
} // namespace

ApiServer::ApiServer(QObject* parent) : QObject(parent), server_(this)
{
    connect(&server_, &QTcpServer::newConnection, this, &ApiServer::onNewConnection);
}

ApiServer::~ApiServer()
{
    server_.close();
    // Sockets are children of this object; drop their signals before they go.
    for (QTcpSocket* socket : findChildren<QTcpSocket*>())
        socket->disconnect(this);
}

bool ApiServer::listen(const QHostAddress& host, quint16 port)
{
    host_ = host;
    if (!server_.listen(host, port))
        return false;
    port_ = server_.serverPort();
    return true;
}

QString ApiServer::baseUrl() const
{
    QString h = host_.toString();
    if (host_.protocol() == QAbstractSocket::IPv6Protocol)
        h = QLatin1Char('[') + h + QLatin1Char(']');
    return QStringLiteral("http://%1:%2/").arg(h).arg(port_);
}

QString ApiServer::url(const QString& path) const
{
    QString p = path;
    while (p.startsWith(QLatin1Char('/')))
        p.remove(0, 1);
    return baseUrl() + p;
}

QString ApiServer::normalizedPath(const QString& path)
{
    qsizetype b = 0, e = path.size();
    while (b < e && path[b] == QLatin1Char('/'))
        ++b;
    while (e > b && path[e - 1] == QLatin1Char('/'))
        --e;
    return path.mid(b, e - b);
}

void ApiServer::route(const QString& path, Handler handler)
{
    routes_.insert(normalizedPath(path), std::move(handler));
}

void ApiServer::routePrefix(const QString& prefix, Handler handler)
{
    prefixRoutes_.append({normalizedPath(prefix), std::move(handler)});
}

void ApiServer::script(const QString& path, const ScriptedReply& reply, int times)
{
    if (times == 0)
        return;
    scripts_[normalizedPath(path)].append(Script{reply, times});
}

void ApiServer::clearScripts() { scripts_.clear(); }

void ApiServer::refuseConnections() { server_.close(); }

bool ApiServer::acceptConnections()
{
    if (server_.isListening())
        return true;
    return server_.listen(host_, port_);
}

QList<HttpRequest> ApiServer::requests(const QString& path) const
{
    const QString p = normalizedPath(path);
    QList<HttpRequest> out;
    for (const HttpRequest& r : log_) {
        if (normalizedPath(r.path) == p)
            out.append(r);
    }
    return out;
}

QMap<QString, QString> ApiServer::decodeForm(const QByteArray& encoded)
{
    QMap<QString, QString> out;
    for (const QByteArray& pair : encoded.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype eq = pair.indexOf('=');
        QByteArray k = eq < 0 ? pair : pair.left(eq);
        QByteArray v = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        k.replace('+', ' ');
        v.replace('+', ' ');
        out.insert(QString::fromUtf8(QByteArray::fromPercentEncoding(k)),
                   QString::fromUtf8(QByteArray::fromPercentEncoding(v)));
    }
    return out;
}

void ApiServer::setBodyLimit(const QString& path, qsizetype bytes) { bodyLimits_.insert(normalizedPath(path), bytes); }

qsizetype ApiServer::bodyLimit(const QString& path) const
{
    return bodyLimits_.value(normalizedPath(path), kDefaultBodyLimit);
}

void ApiServer::onNewConnection()
{
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        socket->setParent(this);
        const QHostAddress client = socket->peerAddress();
        int& open = clients_[client];
        if (open >= kMaxConnectionsPerClient) {
            // Past the client's bound: closed before anything of it is read.
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++open;
        // The socket takes in no more than this before it is read, so what
        // a connection holds is what the server chose to keep.
        socket->setReadBufferSize(kReadChunk);
        pending_[socket].client = client;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            forget(socket);
            socket->deleteLater();
        });
        after(kHeaderDeadline, socket, [this, socket] { checkDeadline(socket); });
    }
}

void ApiServer::forget(QTcpSocket* socket)
{
    auto it = pending_.find(socket);
    if (it == pending_.end())
        return;
    buffered_ -= it->buffer.size();
    if (auto c = clients_.find(it->client); c != clients_.end() && --c.value() <= 0)
        clients_.erase(c);
    pending_.erase(it);
}

void ApiServer::checkDeadline(QTcpSocket* socket)
{
    // What has come and not been read yet counts as come: a loaded server
    // (or a test stepping the clock) may reach the deadline before it has
    // read bytes that arrived in time.
    if (pending_.contains(socket) && (socket->bytesAvailable() > 0 || socket->waitForReadyRead(0)))
        onReadyRead(socket);
    auto it = pending_.find(socket);
    if (it == pending_.end() || it->handled)
        return; // gone, or its request whole (or refused)
    // The body that came since the timer was set buys its time.
    const qsizetype body = it->request ? it->buffer.size() : 0;
    if (body > it->bodyCounted) {
        const double more = double(body - it->bodyCounted) / kMinBodyRate;
        it->bodyCounted = body;
        return after(more, socket, [this, socket] { checkDeadline(socket); });
    }
    socket->abort();
}

qsizetype ApiServer::reservedBytes() const
{
    qsizetype bytes = 0;
    for (const Pending& p : pending_)
        bytes += p.buffer.capacity();
    return bytes;
}

void ApiServer::keep(Pending& p, const QByteArray& bytes)
{
    // Copied, not shared: what a read answers may sit in a larger block of
    // the socket's (a few bytes would hold all of it). The buffer grows as
    // the bytes come, whatever the header declared.
    p.buffer.append(QByteArrayView(bytes));
    buffered_ += bytes.size();
    peakBuffered_ = std::max(peakBuffered_, buffered_);
}

void ApiServer::refuse(QTcpSocket* socket, Pending& p, int status)
{
    p.handled = true;
    buffered_ -= p.buffer.size();
    p.buffer = QByteArray();
    // The client may still be sending what was refused: closing with its
    // data unread would reset the connection under it, reply and all. So
    // only this side ends once the reply is out; what still comes is read
    // and dropped until the client closes, or kLingerMs have passed.
    auto ended = std::make_shared<bool>(false);
    connect(socket, &QTcpSocket::bytesWritten, socket, [socket, ended] {
        if (*ended || socket->bytesToWrite() > 0)
            return;
        *ended = true;
        ::shutdown(int(socket->socketDescriptor()), SHUT_WR);
    });
    socket->write(replyBytes(HttpReply::text(reasonPhrase(status), status)));
    QTimer::singleShot(kLingerMs, socket, [socket] { socket->abort(); });
}

void ApiServer::onReadyRead(QTcpSocket* socket)
{
    auto it = pending_.find(socket);
    if (it == pending_.end())
        return;
    Pending& p = it.value();
    if (p.handled) {
        socket->skip(socket->bytesAvailable()); // one request per connection: the rest is dropped unread
        return;
    }

    if (!p.request) {
        // The header, however it arrives: never more of it than the bound
        // (and its blank line) is kept.
        keep(p, readUpTo(socket, kMaxHeaderBytes + 4 - p.buffer.size()));
        const qsizetype headerEnd = p.buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0 || headerEnd > kMaxHeaderBytes) {
            if (headerEnd >= 0 || p.buffer.size() >= kMaxHeaderBytes + 4)
                refuse(socket, p, 431);
            return;
        }
        const int status = parseHeader(p, headerEnd);
        if (status != 0)
            return refuse(socket, p, status);
    }

    // The body, as it arrives, never past its declared length.
    keep(p, readUpTo(socket, p.length - p.buffer.size()));
    if (p.buffer.size() < p.length)
        return; // the rest of the body is still coming
    HttpRequest request = std::move(*p.request);
    request.body = std::move(p.buffer);
    buffered_ -= request.body.size();
    p.buffer = QByteArray();
    p.request.reset();
    p.handled = true;
    const QByteArray type = request.header("content-type").toLower();
    if (type.startsWith("application/x-www-form-urlencoded"))
        request.form = decodeForm(request.body);
    request.receivedAt = kit::Date::now();
    request.peer = socket->peerAddress();
    handle(socket, std::move(request));
}

int ApiServer::parseHeader(Pending& p, qsizetype headerEnd)
{
    const QList<QByteArray> lines = p.buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1."))
        return 400;

    HttpRequest request;
    request.method = requestLine[0];
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    if (request.headers.contains("transfer-encoding"))
        return 501;

    QByteArray target = requestLine[1];
    if (target.startsWith("http://")) { // absolute form
        const qsizetype slash = target.indexOf('/', 7);
        target = slash < 0 ? QByteArray("/") : target.mid(slash);
    }
    const qsizetype q = target.indexOf('?');
    request.rawPath = q < 0 ? target : target.left(q);
    request.rawQuery = q < 0 ? QByteArray() : target.mid(q + 1);
    request.path = normalizedPath(QString::fromUtf8(QByteArray::fromPercentEncoding(request.rawPath)));
    request.query = decodeForm(request.rawQuery);

    bool ok = true;
    const qint64 length = request.headers.value("content-length", "0").toLongLong(&ok);
    if (!ok || length < 0)
        return 400;
    // Refused before any of it is read: a body past its route's bound is
    // never taken in.
    if (length > bodyLimit(request.path))
        return 413;

    // What came with the header is the start of the body (and no more of
    // it than its declared length).
    const QByteArray rest = p.buffer.mid(headerEnd + 4, length);
    buffered_ -= p.buffer.size() - rest.size();
    p.buffer = rest;
    p.length = length;
    p.request = std::move(request);
    return 0;
}

void ApiServer::handle(QTcpSocket* socket, HttpRequest request)
{
    request.bodySize = request.body.size();
    if (request.bodySize > kMaxLoggedBody) {
        HttpRequest logged = request;
        logged.body.clear();
        for (auto it = logged.form.begin(); it != logged.form.end(); ++it)
            if (it.value().size() > kMaxLoggedFormValue)
                it.value().clear();
        log_.append(logged);
    } else {
        log_.append(request);
    }
    emit requestReceived(request);

    std::optional<ScriptedReply> scripted;
    auto sit = scripts_.find(request.path);
    if (sit != scripts_.end() && !sit->isEmpty()) {
        Script& s = sit->first();
        scripted = s.reply;
        if (s.remaining > 0 && --s.remaining == 0)
            sit->removeFirst();
    }

    HttpReply reply;
    if (scripted && scripted->body) {
        reply.status = scripted->status.value_or(200);
        reply.contentType = scripted->contentType.value_or(reply.contentType);
        reply.body = *scripted->body;
    } else {
        if (!scripted || !scripted->drop)
            reply = answer(request);
        if (scripted && scripted->status)
            reply.status = *scripted->status;
        if (scripted && scripted->contentType)
            reply.contentType = *scripted->contentType;
    }

    const bool drop = scripted && scripted->drop;
    const double delay = scripted ? scripted->delay : 0;
    auto respond = kit::guard(socket, [socket, reply, drop] {
        if (drop)
            socket->abort();
        else
            send(socket, reply);
    });
    if (scripted && scripted->hold)
        held_[request.path].append(respond);
    else if (delay > 0)
        QTimer::singleShot(int(delay * 1000), socket, respond);
    else
        respond();
}

int ApiServer::release(const QString& path)
{
    const QList<std::function<void()>> replies = held_.take(normalizedPath(path));
    for (const auto& respond : replies)
        respond();
    return int(replies.size());
}

HttpReply ApiServer::answer(const HttpRequest& request) const
{
    auto it = routes_.constFind(request.path);
    if (it != routes_.constEnd())
        return it.value()(request);
    // The longest matching prefix wins.
    const Handler* best = nullptr;
    qsizetype bestLength = -1;
    for (const auto& [prefix, handler] : prefixRoutes_) {
        if ((request.path == prefix || request.path.startsWith(prefix + QLatin1Char('/')))
            && prefix.size() > bestLength) {
            best = &handler;
            bestLength = prefix.size();
        }
    }
    return best ? (*best)(request) : HttpReply::notFound();
}

QByteArray ApiServer::replyBytes(const HttpReply& reply)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status)
                     + "\r\n";
    if (!reply.contentType.isEmpty())
        out += "Content-Type: " + reply.contentType + "\r\n";
    for (const auto& [name, value] : reply.headers)
        out += name + ": " + value + "\r\n";
    out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += reply.body;
    return out;
}

void ApiServer::send(QTcpSocket* socket, const HttpReply& reply)
{
    socket->write(replyBytes(reply));
    socket->disconnectFromHost();
}

} // namespace standin
