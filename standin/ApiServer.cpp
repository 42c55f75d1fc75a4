#include "standin/ApiServer.h"

#include "platform/core/time/Guard.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include "platform/core/time/Date.h"

namespace standin {

namespace {
constexpr qsizetype kMaxHeaderBytes = 64 * 1024;
constexpr qsizetype kMaxBodyBytes = 32 * 1024 * 1024;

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

void ApiServer::onNewConnection()
{
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        socket->setParent(this);
        pending_.insert(socket, Pending{});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            pending_.remove(socket);
            socket->deleteLater();
        });
    }
}

void ApiServer::onReadyRead(QTcpSocket* socket)
{
    auto it = pending_.find(socket);
    if (it == pending_.end())
        return;
    Pending& p = it.value();
    if (p.handled) {
        socket->readAll(); // one request per connection: the rest is ignored
        return;
    }
    p.buffer += socket->readAll();

    const qsizetype headerEnd = p.buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        if (p.buffer.size() > kMaxHeaderBytes) {
            p.handled = true;
            sendError(socket, 431);
        }
        return;
    }
    const QList<QByteArray> lines = p.buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1.")) {
        p.handled = true;
        sendError(socket, 400);
        return;
    }

    HttpRequest request;
    request.method = requestLine[0];
    request.peer = socket->peerAddress();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    if (request.headers.contains("transfer-encoding")) {
        p.handled = true;
        sendError(socket, 501);
        return;
    }
    bool ok = true;
    const qint64 length = request.headers.value("content-length", "0").toLongLong(&ok);
    if (!ok || length < 0 || length > kMaxBodyBytes) {
        p.handled = true;
        sendError(socket, length > kMaxBodyBytes ? 413 : 400);
        return;
    }
    if (p.buffer.size() < headerEnd + 4 + length)
        return; // the rest of the body is still coming
    request.body = p.buffer.mid(headerEnd + 4, length);
    p.handled = true;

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
    const QByteArray type = request.header("content-type").toLower();
    if (type.startsWith("application/x-www-form-urlencoded"))
        request.form = decodeForm(request.body);
    request.receivedAt = kit::Date::now();
    handle(socket, std::move(request));
}

void ApiServer::handle(QTcpSocket* socket, HttpRequest request)
{
    log_.append(request);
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

void ApiServer::send(QTcpSocket* socket, const HttpReply& reply)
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
    socket->write(out);
    socket->disconnectFromHost();
}

void ApiServer::sendError(QTcpSocket* socket, int status)
{
    send(socket, HttpReply::text(reasonPhrase(status), status));
}

} // namespace standin
