/*
 * Keeps one room's WebSocket link for a viewer or another role. It logs in on each connect, writes
 * JSON frames, and turns incoming text into KTRoomMessage values whose reaction decide chooses
 * before the delegate hears of them. Incoming texts are gathered and applied together on the next
 * frame. Because any delegate call may destroy the connection, each step checks itself through a
 * QPointer. Sends that need the room's webcastid fail until a login reply has admitted the screen.
 * A drop not caused by close() brings up to three automatic reconnects, each after a pause, then a
 * reconnect alert whose answer comes back through answerReconnectAlert.
 */
#include "live/room/KTRoomConnection.h"

#include "common/net/AppConfig.h"
#include "platform/core/time/FrameClock.h"
#include "platform/core/data/Json.h"
#include "platform/core/time/Timer.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace {

// Automatic reconnects before the user is asked, and the pause before each.
constexpr int kAutomaticReconnects = 3;
constexpr double kReconnectDelay = 2.0;

} // namespace

// ---- KTRoomMessage ---------------------------------------------------------------

qint64 KTRoomMessage::person() const { return kit::Json::intValue(body.value("person")); }
// The same "person" field as text, which is what the delegate receives with an audience change.
QString KTRoomMessage::personText() const { return kit::Json::text(body.value("person")); }

// The alert raised once automatic reconnects run out; each action carries the Choice that
// answerReconnectAlert expects.
KTRoomAlert KTRoomAlert::reconnect()
{
    KTRoomAlert a;
    a.title = QStringLiteral("温馨提示");
    a.message = QStringLiteral("当前网络状态不稳定");
    // As the player's question has it: leaving on the left (the cancel
    // place), trying again on the right.
    a.actions = {{QStringLiteral("退出直播间"), Style::Cancel, Choice::Leave},
                 {QStringLiteral("尝试重新连接"), Style::Default, Choice::Retry}};
    return a;
}

// ---- KTRoomConnection ------------------------------------------------------------

KTRoomConnection::KTRoomConnection(KTRoomRole role, const QString& token, const QString& roomid, QObject* parent)
    : KTRoomConnection(role, token, roomid, roomServerUrl(), parent)
{
}

// The socket is only built here; nothing connects until connectToRoom.
KTRoomConnection::KTRoomConnection(KTRoomRole role, const QString& token, const QString& roomid, const QUrl& url,
                                   QObject* parent)
    : QObject(parent), role_(role), token_(token), roomid_(roomid),
      socket_(new kit::WebSocketClient(url, subprotocols(), this))
{
    socket_->setListener(this);
}

KTRoomConnection::~KTRoomConnection()
{
    // The socket is our child and aborts its connection as it goes.
    socket_->setListener(nullptr);
}

QUrl KTRoomConnection::roomServerUrl()
{
    QUrl u;
    u.setScheme(QStringLiteral("ws"));
    u.setHost(AppConfig::roomHost());
    u.setPort(AppConfig::roomPort());
    return u;
}

void KTRoomConnection::setDelegate(KTRoomConnectionDelegate* delegate)
{
    delegate_ = delegate;
    // A delegate that is not also a QObject leaves delegateObject_ null, so delegate() answers
    // null and such a delegate never hears anything.
    delegateObject_ = dynamic_cast<QObject*>(delegate);
}

KTRoomConnectionDelegate* KTRoomConnection::delegate() const
{
    return delegateObject_ ? delegate_ : nullptr;
}

void KTRoomConnection::connectToRoom()
{
    // Opening again clears a previous close and any alert, and cancels a queued automatic
    // reconnect so that two connects do not race.
    closedOnPurpose_ = false;
    alertUp_ = false;
    if (pendingReconnect_)
        pendingReconnect_->invalidate();
    socket_->connectToServer();
}

void KTRoomConnection::close()
{
    // closedOnPurpose_ makes the coming disconnect report skip the reconnect path; the pending
    // timer is cancelled for the same reason.
    closedOnPurpose_ = true;
    down_ = false;
    alertUp_ = false;
    if (pendingReconnect_)
        pendingReconnect_->invalidate();
    socket_->disconnectFromServer();
}

bool KTRoomConnection::isReconnectPending() const
{
    return pendingReconnect_ && pendingReconnect_->isValid();
}

void KTRoomConnection::answerReconnectAlert(KTRoomAlert::Choice choice)
{
    // An answer with no alert up, or a second answer to the same alert, is ignored.
    if (!alertUp_)
        return;
    alertUp_ = false;
    if (choice == KTRoomAlert::Choice::Retry) {
        // At once; the count of automatic reconnects stays as it is.
        socket_->connectToServer();
        return;
    }
    // Leaving closes first, so the disconnect that follows is taken as deliberate, and then asks
    // the delegate to leave.
    close();
    if (auto* d = delegate())
        d->roomConnectionShouldLeave(this);
}

bool KTRoomConnection::hasWebcastid() const
{
    // The webcastid is undefined until a login reply admits the screen, and a JSON null counts as
    // absent too.
    return !webcastid_.isUndefined() && !webcastid_.isNull();
}

// ---- writing ---------------------------------------------------------------------

QByteArray KTRoomConnection::frameData(const QJsonObject& message)
{
    // Frames go out as indented JSON text.
    return QJsonDocument(message).toJson(QJsonDocument::Indented);
}

bool KTRoomConnection::send(const QJsonObject& message)
{
    return socket_->write(frameData(message));
}

bool KTRoomConnection::sendWithWebcastid(QJsonObject message)
{
    // Chat, gifts, sending a red packet and the close message all return false here until
    // admission has stored a webcastid.
    if (!hasWebcastid())
        return false;
    message.insert("webcastid", webcastid_);
    return send(message);
}

bool KTRoomConnection::sendLogin()
{
    // Sent on every connect, including each reconnect.
    return send({{"type", "login"}, {"accesstoken", token_}, {"roomid", roomid_}});
}

bool KTRoomConnection::sendPing() { return send({{"type", "ping"}}); }

bool KTRoomConnection::sendChat(const QString& content)
{
    return sendWithWebcastid({{"type", "chat"}, {"content", content}, {"webadress", "2"}});
}

bool KTRoomConnection::sendHeart() { return send({{"type", "heart"}}); }

bool KTRoomConnection::sendGifts(const QString& touserid, const QString& giftid, const QString& giftprice,
                                 const QString& giftname)
{
    return sendWithWebcastid({{"type", "gifts"},
                              {"touserid", touserid},
                              {"webcastkey", "1"},
                              {"giftid", giftid},
                              {"giftprice", giftprice},
                              {"giftname", giftname},
                              {"xznum", "1"}});
}

bool KTRoomConnection::sendRedPacket(const QString& amount, const QString& num)
{
    return sendWithWebcastid({{"type", "sendredpacket"}, {"amount", amount}, {"num", num}});
}

bool KTRoomConnection::getRedPacket(const QString& redpacketid)
{
    // Grabbing a packet and asking for its details need no webcastid, unlike sending one.
    return send({{"type", "getredpacket"}, {"redpacketid", redpacketid}});
}

bool KTRoomConnection::redPacketDetail(const QString& redpacketid)
{
    return send({{"type", "redpacketdetail"}, {"redpacketid", redpacketid}});
}

bool KTRoomConnection::sendClose(const QString& roomid)
{
    return sendWithWebcastid({{"type", "close"}, {"roomid", roomid}});
}

// ---- reading ---------------------------------------------------------------------

bool KTRoomConnection::parse(const QString& text, KTRoomMessage* message)
{
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &err);
    // Text that is not valid JSON, or is JSON but not an object, is rejected; apply then skips it
    // silently.
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    message->body = doc.object();
    const QJsonValue type = message->body.value("type");
    // A missing or non-string type leaves type empty, and apply skips such a message after the
    // audience check.
    message->type = type.isString() ? type.toString() : QString();
    const QJsonValue code = message->body.value("code");
    message->code = kit::Json::intValue(code);
    // Kept beside code because a gifts reply counts only when its code is the string "11"; a
    // numeric 11 gives no reaction.
    message->codeIsText11 = code.isString() && code.toString() == QLatin1String("11");
    return true;
}

void KTRoomConnection::decide(KTRoomRole role, bool admitted, KTRoomMessage* m)
{
    using R = KTRoomReaction;
    const bool viewer = role == KTRoomRole::Viewer;
    const QString& t = m->type;
    const qint64 c = m->code;
    auto react = [m](R r, const QString& text = QString()) {
        m->reaction = r;
        m->text = text;
    };
    // Reaction and text are reset first, so any code without a branch below ends as None, and
    // apply then returns early.
    m->reaction = R::None;
    m->text.clear();

    if (t == "login") {
        // Code 11 reports the audience for any role. Admission is reported only once: for a viewer
        // on code 0 or 4, for another role only on 4, and later repeats give None. For codes 1, 2,
        // 3, 5 or 44 a viewer gets NoAnchor, while another role gets RoomLost when already
        // admitted and LoginRefused otherwise.
        if (c == 11)
            react(R::Audience);
        else if (viewer && (c == 0 || c == 4))
            react(admitted ? R::None : R::Admitted);
        else if (!viewer && c == 4)
            react(admitted ? R::None : R::Admitted);
        else if (c == 1 || c == 2 || c == 3 || c == 5 || c == 44)
            react(viewer ? R::NoAnchor : (admitted ? R::RoomLost : R::LoginRefused));
    } else if (t == "chat") {
        // A refused chat with code 0 picks one of two texts depending on the body's "cy" field.
        if (c == 11)
            react(R::ChatLine);
        else if (c == 1 || c == 2)
            react(R::ErrorMessage, QStringLiteral("发送失败，数据异常"));
        else if (c == 0)
            react(R::ErrorMessage, m->body.value("cy").toString() == QStringLiteral("敏感词语")
                                       ? QStringLiteral("请勿输入敏感词语")
                                       : QStringLiteral("游客不能发言，请登录"));
    } else if (t == "gifts") {
        if (c == 11)
            react(m->codeIsText11 ? R::GiftReceived : R::None);
        else if (c == 1 || c == 2)
            react(R::ErrorMessage, QStringLiteral("数据异常"));
        else if (viewer && c == 0)
            react(R::Alert, QStringLiteral("亲，游客不能发送礼物哦"));
        else if (viewer && c == 3)
            react(R::Alert, QStringLiteral("亲！你的钻石不够了哟，请及时购买。"));
    } else if (t == "sendredpacket") {
        // For a role other than viewer only code 11 matters; the empty branch keeps the viewer
        // error codes from applying to it.
        if (c == 11)
            react(R::RedPacketAnnounced);
        else if (!viewer)
            ;
        else if (c == 0)
            react(R::ErrorMessage, QStringLiteral("游客不能发送红包哦！"));
        else if (c == 1 || c == 2)
            react(R::ErrorMessage, QStringLiteral("参数异常"));
        else if (c == 4)
            react(R::ErrorMessage, QStringLiteral("数据库异常"));
        else if (c == 5)
            react(R::Alert, QStringLiteral("个人账户余额不足"));
    } else if (t == "getredpacket") {
        if (c == 11)
            react(R::RedPacketOpened);
        // A refused grab takes the packet away on either screen: left turned
        // without its close button, it would block every later packet.
        else if (c == 0)
            react(R::RedPacketGrabRefused, QStringLiteral("游客不能参与抢红包，赶快注册登录吧！"));
        else if (c == 1 || c == 2)
            react(R::RedPacketGrabRefused, QStringLiteral("数据异常"));
        else if (c == 3)
            react(R::RedPacketMissed);
        else if (c == 4)
            react(R::RedPacketGrabRefused, QStringLiteral("红包失效!"));
        else if (c == 7)
            react(R::RedPacketGrabRefused, QStringLiteral("您已经抢过一次红包!"));
    } else if (t == "redpacketdetail") {
        if (c == 11)
            react(R::RedPacketReceivers);
        else if (c == 2)
            react(R::ErrorMessage, QStringLiteral("数据异常"));
        else if (c == 0)
            react(R::ErrorMessage, QStringLiteral("当前为游客状态"));
    } else if (t == "heart") {
        // Every heart message is passed on, whatever its code.
        react(R::Heart);
    } else if (t == "zhuboout") {
        // The broadcast-ended and close replies each apply to one role only; apply closes the
        // connection for both.
        if (viewer)
            react(R::BroadcastEnded);
    } else if (t == "close") {
        if (!viewer)
            react(R::CloseAnswered);
    }
}

// ---- socket reports --------------------------------------------------------------

void KTRoomConnection::webSocketDidConnect(kit::WebSocketClient*)
{
    // A connect clears the down state and logs in before the delegate hears of it, so the login is
    // the first frame sent.
    down_ = false;
    sendLogin();
    if (auto* d = delegate())
        d->roomConnectionDidConnect(this);
}

void KTRoomConnection::webSocketDidReceiveText(kit::WebSocketClient*, const QString& text)
{
    enqueue({text});
}

void KTRoomConnection::webSocketDidReceiveTexts(kit::WebSocketClient*, const QStringList& texts)
{
    enqueue(texts);
}

void KTRoomConnection::enqueue(const QStringList& texts)
{
    // Texts from the socket queue up, and only the first in a frame asks the frame clock for a
    // callback.
    inbox_.append(texts);
    if (frameRequested_)
        return;
    frameRequested_ = true;
    kit::FrameClock::nextFrame(this, [this] {
        // The flag is cleared before applying, so texts that arrive while the delegate runs
        // schedule a fresh frame.
        frameRequested_ = false;
        applyQueued();
    });
}

bool KTRoomConnection::applyQueued()
{
    // What arrives while the screen hears of these waits for the next frame.
    const QStringList texts = std::exchange(inbox_, {});
    // A false from apply means this connection was destroyed: the rest of the batch is dropped,
    // and the caller must not touch this afterwards.
    for (const QString& text : texts)
        if (!apply(text))
            return false;
    return true;
}

bool KTRoomConnection::apply(const QString& text)
{
    KTRoomMessage m;
    // Unparsable text is skipped without ending the batch.
    if (!parse(text, &m))
        return true;
    QPointer<KTRoomConnection> self(this);

    // For viewers the audience count is passed on before any type check, even for pings and
    // untyped messages.
    if (role_ == KTRoomRole::Viewer && m.person() > 0) {
        if (auto* d = delegate())
            d->roomConnectionAudienceDidChange(this, m.personText());
        if (!self)
            return false;
    }
    if (m.type.isEmpty())
        return true;
    if (m.type == QLatin1String("ping")) {
        // Pings are answered here and never reach the delegate.
        sendPing();
        return true;
    }

    decide(role_, admitted_, &m);
    switch (m.reaction) {
    case KTRoomReaction::None:
        return true;
    case KTRoomReaction::Admitted:
        admitted_ = true;
        // The webcastid from the admitting reply is what later sendWithWebcastid calls attach.
        webcastid_ = m.body.value("webcastid");
        break;
    case KTRoomReaction::BroadcastEnded:
    case KTRoomReaction::CloseAnswered:
        // The room is over for this screen: the close is ours, not a drop.
        close();
        break;
    default:
        break;
    }
    if (auto* d = delegate())
        d->roomConnectionDidReceiveMessage(this, m);
    // False tells the batch loop that the delegate destroyed this connection.
    return !self.isNull();
}

void KTRoomConnection::webSocketDidDisconnect(kit::WebSocketClient*, const QString& error)
{
    QPointer<KTRoomConnection> self(this);
    // What came before the drop reaches the screen before the drop does.
    if (!applyQueued())
        return;
    // A deliberate close is reported once and never retried.
    if (closedOnPurpose_) {
        if (auto* d = delegate())
            d->roomConnectionDidDisconnect(this, error);
        return;
    }
    // Both flags record the unexpected drop before the delegate is told.
    wedSocketStatus_ = true;
    down_ = true;
    if (auto* d = delegate())
        d->roomConnectionDidDisconnect(this, error);
    // A screen that has gone, or that closed the room while hearing of the
    // drop, gets no reconnect.
    if (!self || closedOnPurpose_ || !delegate())
        return;

    // After three automatic tries the alert goes up, and further reconnects wait for
    // answerReconnectAlert; alertUp_ is what makes that answer count.
    if (reconnectWebSocket_ >= kAutomaticReconnects) {
        alertUp_ = true;
        delegate()->roomConnectionShouldShowReconnectAlert(this, KTRoomAlert::reconnect());
        return;
    }
    ++reconnectWebSocket_;
    // The handle is kept so that connectToRoom and close can cancel the retry. The callback checks
    // again in case the room was closed or the delegate went in the meantime.
    pendingReconnect_ = kit::Timer::singleShot(kReconnectDelay, this, [this] {
        if (closedOnPurpose_ || !delegate())
            return;
        socket_->connectToServer();
    });
}
