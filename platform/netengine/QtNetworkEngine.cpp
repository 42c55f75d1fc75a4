#include "platform/netengine/QtNetworkEngine.h"

#include "platform/netengine/QtNetworkTransfer.h"
#include "platform/netengine/QtWebSocketConnection.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslSocket>

namespace kit {

QNetworkAccessManager* QtNetworkEngine::manager()
{
    // One manager for every request, so connections to a host are reused.
    if (!manager_)
        manager_ = new QNetworkAccessManager(QCoreApplication::instance());
    return manager_;
}

std::unique_ptr<NetworkTransfer> QtNetworkEngine::send(const Request& request, NetworkTransfer::Reports reports)
{
    QNetworkRequest r(request.url);
    for (const auto& [name, value] : request.headers)
        r.setRawHeader(name, value);
    r.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QNetworkReply* reply = request.method == "GET"
        ? manager()->get(r)
        : manager()->sendCustomRequest(r, request.method, request.body);
    if (request.readBufferBytes > 0)
        reply->setReadBufferSize(request.readBufferBytes);
    return std::make_unique<QtNetworkTransfer>(reply, std::move(reports));
}

std::unique_ptr<WebSocketConnection> QtNetworkEngine::makeWebSocket(quint64 maxMessageBytes,
                                                                    WebSocketConnection::Reports reports)
{
    return std::make_unique<QtWebSocketConnection>(maxMessageBytes, std::move(reports));
}

void QtNetworkEngine::prepareTls()
{
    if (QSslSocket::supportsSsl())
        QSslConfiguration::defaultConfiguration();
}

} // namespace kit

extern "C" __attribute__((visibility("default"))) kit::NetworkEngine* kit_net_engine_create()
{
    static kit::QtNetworkEngine* engine = new kit::QtNetworkEngine; // lives as long as the process
    return engine;
}
