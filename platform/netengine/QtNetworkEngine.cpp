#include "platform/netengine/QtNetworkEngine.h"

#include "platform/netengine/QtNetworkTransfer.h"
#include "platform/netengine/QtWebSocketConnection.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslSocket>

namespace kit {

namespace {

// One manager for every request, so connections to a host are reused (main
// thread).
QPointer<QNetworkAccessManager> g_manager;

// The manager's HTTP thread delivers into the main thread's event loop until
// the manager goes, so the manager must go while the application object
// stands: not among its children (deleted once ~QCoreApplication has run),
// but in a post routine, which runs at the start of the application object's
// destruction, also in programs that never enter the event loop. Requests
// still under way end there without a report.
void endManager() { delete g_manager.data(); }

} // namespace

QNetworkAccessManager* QtNetworkEngine::manager()
{
    if (!g_manager) {
        g_manager = new QNetworkAccessManager;
        qAddPostRoutine(endManager);
    }
    return g_manager;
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
