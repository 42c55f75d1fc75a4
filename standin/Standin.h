#pragma once

#include "standin/ApiServer.h"
#include "standin/Ledger.h"
#include "standin/LoginThrottle.h"
#include "standin/PayCashier.h"
#include "standin/StoreApi.h"
#include "standin/RoomServer.h"
#include "standin/SampleCourses.h"
#include "standin/SampleData.h"
#include "standin/SamplePictures.h"
#include "standin/SamplePosts.h"
#include "standin/SmsGateway.h"
#include "standin/SocialIdentities.h"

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

    // Starts every server on `host`; port 0 takes a free port. When a port
    // cannot be taken, `error` (if given) says whose it is (the API's or the
    // room server's) and why.
    bool start(const QHostAddress& host = QHostAddress::LocalHost, quint16 apiPort = 0,
               quint16 roomPort = 0, QString* error = nullptr);

    SampleData& data() { return data_; }
    SamplePictures& pictures() { return pictures_; }
    const SamplePosts& posts() const { return posts_; }
    // The school tab's courses, favourites and course clip. The clip is read
    // from $VELTORA_COURSE_CLIP when that names a file.
    SampleCourses& courses() { return courses_; }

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
    // The identities the social login accepts (none unless a test vouches).
    SocialIdentities& socialIdentities() { return identities_; }

    // Money balances and transaction records.
    Ledger& ledger() { return ledger_; }
    // The platform store and its receipt check ("verifyReceipt" on the API server).
    StoreApi& store() { return store_; }
    // The payment service's cashier ("gateway/pay" on the API server).
    PayCashier& cashier() { return cashier_; }

private:
    void connectRoomServer();

    SampleData data_;
    SamplePictures pictures_;
    Ledger ledger_;
    StoreApi store_;
    PayCashier cashier_;
    SamplePosts posts_;
    SampleCourses courses_;
    SmsGateway sms_;
    LoginThrottle loginThrottle_; // logins and password changes share it
    SocialIdentities identities_;
    ApiServer* api_;   // child; goes before data_
    RoomServer* room_; // child; goes before data_
};

} // namespace standin
