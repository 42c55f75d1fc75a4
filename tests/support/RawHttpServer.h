#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <vector>

namespace testing_support {

// A hostile HTTP server on 127.0.0.1: it answers every request with the given
// headers and then sends the body only as the test says (a byte at a time, or
// without end), to show what the client does with replies that never finish.
class RawHttpServer : public QObject {
public:
    explicit RawHttpServer(QByteArray headers) : headers_(std::move(headers))
    {
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                client_ = s;
                ++connections_;
                QObject::connect(s, &QTcpSocket::readyRead, this, [this, s] {
                    request_ += s->readAll();
                    if (!answered_ && request_.contains("\r\n\r\n")) {
                        answered_ = true;
                        s->write(headers_);
                        if (flood_)
                            feed();
                    }
                });
                QObject::connect(s, &QTcpSocket::bytesWritten, this, [this] {
                    if (flood_)
                        feed();
                });
                QObject::connect(s, &QTcpSocket::disconnected, this, [this] { closed_ = true; });
            }
        });
    }

    bool start() { return server_.listen(QHostAddress::LocalHost, 0); }
    QString url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(server_.serverPort()).arg(path);
    }

    // Sends the body in 64 KiB pieces for as long as the client reads.
    void setFlood(bool on) { flood_ = on; }
    // One more byte of the body; true once the client has been sent it.
    bool sendByte()
    {
        if (!client_ || !answered_)
            return false;
        client_->write("x", 1);
        return client_->flush() || client_->bytesToWrite() == 0;
    }

    bool answered() const { return answered_; }
    bool closed() const { return closed_; }
    int connections() const { return connections_; }
    qint64 bodyBytesSent() const { return sent_; }

private:
    void feed()
    {
        if (!client_ || closed_ || client_->bytesToWrite() > (1 << 20))
            return;
        const QByteArray piece(64 * 1024, 'x');
        client_->write(piece);
        sent_ += piece.size();
    }

    QTcpServer server_;
    QPointer<QTcpSocket> client_;
    QByteArray headers_;
    QByteArray request_;
    bool answered_ = false;
    bool closed_ = false;
    bool flood_ = false;
    int connections_ = 0;
    qint64 sent_ = 0;
};

// The replies no bound can take: one announcing a body of 100 MiB, one whose
// body never ends (serve it with setFlood(true)).
struct OversizedReply {
    const char* name;
    QByteArray headers;
    bool flood;
};
inline std::vector<OversizedReply> oversizedReplies(const QByteArray& contentType)
{
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: " + contentType + "\r\n";
    return {{"announced", head + "Content-Length: 104857600\r\n\r\n", false},
            {"endless", head + "Connection: close\r\n\r\n", true}};
}

} // namespace testing_support
