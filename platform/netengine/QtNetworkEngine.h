#pragma once

#include "platform/net/NetworkEngine.h"

class QNetworkAccessManager;

namespace kit {

// The network engine over Qt Network and Qt WebSockets.
class QtNetworkEngine : public NetworkEngine {
public:
    std::unique_ptr<NetworkTransfer> send(const Request& request, NetworkTransfer::Reports reports) override;
    std::unique_ptr<WebSocketConnection> makeWebSocket(quint64 maxMessageBytes,
                                                       WebSocketConnection::Reports reports) override;
    void prepareTls() override;

private:
    // The shared access manager, made on the first request.
    static QNetworkAccessManager* manager();
};

} // namespace kit
