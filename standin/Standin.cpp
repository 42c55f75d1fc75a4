#include "standin/Standin.h"

#include "standin/AccountApi.h"
#include "standin/ContentApi.h"
#include "standin/GoLiveApi.h"
#include "standin/GiftApi.h"
#include "standin/SchoolApi.h"
#include "standin/MenuApi.h"
#include "standin/UserApi.h"
#include "standin/WalletApi.h"
#include "standin/PostsApi.h"
#include "standin/QuoteApi.h"
#include "standin/WebPages.h"
#include "standin/RegisterApi.h"

#include "platform/core/data/Json.h"

namespace standin {

Standin::Standin(QObject* parent)
    : QObject(parent), api_(new ApiServer(this)), room_(new RoomServer(this))
{
    const QString rtmpHost = qEnvironmentVariable("VELTORA_TEST_RTMP_HOST");
    // An unset or empty variable falls back to the default host.
    data_.setRtmpHost(rtmpHost.isEmpty() ? QStringLiteral("127.0.0.1:19350") : rtmpHost);
    UserApi::install(*api_, data_);
    ContentApi::install(*api_, data_, pictures_);
    GoLiveApi::install(*api_, data_);
    // The same throttle object goes to the registration routes below, so both count against one
    // limit.
    AccountApi::install(*api_, data_, loginThrottle_);
    GiftApi::install(*api_, data_, ledger_);
    // The wallet routes only read the store, to validate the receipts a purchase handed out.
    WalletApi::install(*api_, data_, ledger_, store_);
    store_.install(*api_);
    cashier_.install(*api_);
    MenuApi::install(*api_, data_, posts_);
    PostsApi::install(*api_, data_, posts_, pictures_);
    QuoteApi::install(*api_);
    WebPages::install(*api_, posts_);
    SchoolApi::install(*api_, data_, pictures_, courses_);
    // Loading after SchoolApi is installed still reaches its routes, which hold a reference to
    // courses_ and not a copy.
    if (const QString clip = qEnvironmentVariable("VELTORA_COURSE_CLIP"); !clip.isEmpty())
        courses_.loadClip(clip);
    RegisterApi::install(*api_, data_, sms_, loginThrottle_, identities_);
    sms_.install(*api_);
    connectRoomServer();
}

void Standin::connectRoomServer()
{
    // Raw pointers into members are captured; they stay valid because the destructor deletes room_
    // before data_ and ledger_ go.
    SampleData* data = &data_;
    auto accounts = data_.accountLookup();
    // Maps a token to the room server's account view, or nullopt for an unknown token. The balance
    // is the token's diamond count as a double.
    room_->setAccountLookup([accounts, data](const QString& token) -> std::optional<RoomServer::Account> {
        auto a = accounts(token);
        if (!a)
            return std::nullopt;
        RoomServer::Account r;
        r.userId = kit::Json::text(a->value("username"));
        r.nickname = kit::Json::text(a->value("nickname"));
        r.headimg = kit::Json::text(a->value("headimage"));
        r.level = kit::Json::text(a->value("gradeid"));
        r.type = int(kit::Json::intValue(a->value("type")));
        r.balance = double(data->diamonds(token));
        return r;
    });
    Ledger* ledger = &ledger_;
    // The room server reports a new balance. It is truncated to whole diamonds and stored, and the
    // signed difference is logged. For example, 100 diamonds before and a balance of 90.0 give a
    // change of -10 and a record of "-10".
    room_->setBalanceHook([data, ledger](const QString& token, double balance, RoomServer::Change why) {
        const qint64 before = data->diamonds(token);
        data->setDiamonds(token, qint64(balance));
        const qint64 change = qint64(balance) - before;
        QString what;
        switch (why) {
        case RoomServer::Change::GiftSent:
        // Sending a gift and sending a red packet share one record text.
        case RoomServer::Change::RedPacketSent: what = QStringLiteral("直播间送出"); break;
        case RoomServer::Change::GiftReceived: what = QStringLiteral("直播间收到礼物"); break;
        case RoomServer::Change::RedPacketGrabbed: what = QStringLiteral("抢到红包"); break;
        }
        // No record is made for an unknown token or a zero change.
        if (const auto a = data->accountForToken(token); a && change != 0)
            ledger->addRecord(kit::Json::text(a->value("username")), what, QStringLiteral("钻石"),
                              QString::asprintf("%+lld", static_cast<long long>(change)));
    });
    room_->setHostCheck([accounts](const QString& token, const QString& roomid) {
        auto a = accounts(token);
        // Only the account whose "roomid" equals the non-empty requested room counts as its host.
        return a && !roomid.isEmpty() && kit::Json::text(a->value("roomid")) == roomid;
    });
    room_->setRoomLookup([data](const QString& roomid) -> std::optional<RoomServer::Room> {
        auto r = data->room(roomid);
        if (!r)
            return std::nullopt;
        RoomServer::Room room;
        room.live = r->live;
        // A room that is not live gets no webcast id.
        if (r->live)
            room.webcastid = r->webcastkeyid;
        return room;
    });
}

Standin::~Standin()
{
    // The routes refer to the data: the servers go first.
    delete room_;
    delete api_;
}

bool Standin::start(const QHostAddress& host, quint16 apiPort, quint16 roomPort, QString* error)
{
    // Fills `error` when one is given, naming which server failed, the address, the port and the
    // server's reason, and always yields false.
    const auto refused = [&](const char* whose, quint16 port, const QString& why) {
        if (error)
            *error = QStringLiteral("%1 cannot listen on %2:%3: %4").arg(QLatin1String(whose), host.toString())
                         .arg(port).arg(why);
        return false;
    };
    if (!api_->listen(host, apiPort))
        return refused("the API", apiPort, api_->errorString());
    // The room server is tried only after the API server has bound.
    if (!room_->listen(host, roomPort))
        return refused("the room server", roomPort, room_->errorString());
    return true;
}

} // namespace standin
