#pragma once

#include "standin/ApiServer.h"
#include "standin/RoomServer.h"
#include "standin/SampleData.h"
#include "standin/SamplePictures.h"
#include "standin/SmsGateway.h"

#include <QHostAddress>
#include <QObject>

namespace standin {

// The whole stand-in service: the sample data and the servers that answer
// from it. Tests make one in-process; the veltora-standin program runs one.
class Standin : public QObject {
    Q_OBJECT
public:
    explicit Standin(QObject* parent = nullptr);
    ~Standin() override;

    // Starts every server on `host`; port 0 takes a free port.
    bool start(const QHostAddress& host = QHostAddress::LocalHost, quint16 apiPort = 0,
               quint16 roomPort = 0);

    SampleData& data() { return data_; }
    SamplePictures& pictures() { return pictures_; }

    // "host:port" of the RTMP server the sample rooms' streams are played
    // from and published to. By default $VELTORA_TEST_RTMP_HOST (written by
    // scripts/rtmp), else 127.0.0.1:19350.
    QString rtmpHost() const { return data_.rtmpHost(); }
    void setRtmpHost(const QString& host) { data_.setRtmpHost(host); }
    ApiServer& api() { return *api_; }
    // The room WebSocket server, bound to the same accounts, balances and rooms.
    RoomServer& rooms() { return *room_; }
    quint16 roomPort() const { return room_->port(); }
    // "http://127.0.0.1:PORT/": the application's API base URL.
    QString apiBaseUrl() const { return api_->baseUrl(); }
    // The SMS gateway, on the API server's port under "sms/".
    SmsGateway& sms() { return sms_; }
    QString smsGatewayUrl() const { return api_->url(QLatin1String(SmsGateway::kPath)); }

private:
    void connectRoomServer();

    SampleData data_;
    SamplePictures pictures_;
    SmsGateway sms_;
    ApiServer* api_;   // child; goes before data_
    RoomServer* room_; // child; goes before data_
};

} // namespace standin
