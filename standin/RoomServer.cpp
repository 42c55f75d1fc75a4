/*
 * Runs a scriptable WebSocket chat-room server. onNewConnection registers each socket in conns_
 * under a new id. onFrame records every incoming message in frames_ and passes JSON objects with a
 * string "type" to handle(), which either applies a queued script for that type or dispatches to a
 * handleX method. Rooms, live broadcasts, red packets and local balances are maps shared by those
 * handlers; accounts and rooms can come from lookup callbacks, and balance changes go to a hook
 * when one is set. Every reply goes through deliver(), which applies the delay set for the type
 * being handled, and a repeating ping aborts peers that leave a ping unanswered.
 */
#include "standin/RoomServer.h"

#include "platform/core/time/Clock.h"
#include "platform/core/data/Json.h"
#include "platform/core/time/Timer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QWebSocket>
#include <QWebSocketServer>
#include <algorithm>
#include <cmath>

namespace {

// The server's own gift prices, by gift id.
const QHash<QString, qint64>& giftPrices()
{
    // Prices are whole diamonds per gift id; handleGifts refuses any id not in this table with
    // code 1.
    static const QHash<QString, qint64> p = {
        {"101", 3}, {"102", 2}, {"103", 1}, {"104", 1}, {"105", 66}, {"106", 88},
        {"107", 880}, {"108", 1800}, {"109", 166}, {"110", 180}, {"111", 1}, {"112", 1088},
    };
    return p;
}

// Diamonds as the wire shows them: whole amounts without decimals.
QString money(double amount)
{
    // Rounding to cents first means 3.0 prints as "3", 12.5 as "12.5" and 7.1 as "7.1".
    const double rounded = std::round(amount * 100.0) / 100.0;
    if (rounded == std::trunc(rounded))
        return QString::number(qint64(rounded));
    QString s = QString::number(rounded, 'f', 2);
    // The chop can never reach the decimal point, because a value that is not whole keeps at least
    // one non-zero decimal digit.
    while (s.endsWith('0'))
        s.chop(1);
    return s;
}

QString textOf(const QJsonObject& m, const char* key) { return kit::Json::text(m.value(QLatin1String(key))); }

} // namespace

RoomServer::RoomServer(QObject* parent) : QObject(parent)
{
    server_ = new QWebSocketServer(QStringLiteral("veltora-room"), QWebSocketServer::NonSecureMode, this);
    // Only "chat" is offered; what the client asked for is recorded raw per connection in
    // onNewConnection.
    server_->setSupportedSubprotocols({QStringLiteral("chat")});
    connect(server_, &QWebSocketServer::newConnection, this, &RoomServer::onNewConnection);
}

RoomServer::~RoomServer()
{
    // Closing stops the ping timer and the server, and aborts every open socket.
    close();
}

bool RoomServer::listen(const QHostAddress& address, quint16 port)
{
    if (!server_->listen(address, port))
        return false;
    // The ping timer is only started while listening, so re-applying the stored interval here
    // starts it.
    setPingInterval(pingInterval_);
    return true;
}

QString RoomServer::errorString() const { return server_->errorString(); }

quint16 RoomServer::port() const { return server_->serverPort(); }

QUrl RoomServer::url() const
{
    QUrl u;
    u.setScheme("ws");
    u.setHost(server_->serverAddress().toString());
    u.setPort(port());
    return u;
}

void RoomServer::close()
{
    if (pingTimer_)
        pingTimer_->invalidate();
    server_->close();
    dropAll();
}

void RoomServer::setPingInterval(double seconds)
{
    pingInterval_ = seconds;
    if (pingTimer_)
        pingTimer_->invalidate();
    // A zero or negative interval leaves pings off; a positive one set before listen() takes
    // effect when listen() succeeds.
    if (seconds > 0 && server_->isListening())
        pingTimer_ = kit::Timer::repeating(seconds, this, [this] { ping(); }, kit::RunLoopMode::Common);
}

double RoomServer::balanceOf(const QString& token) const
{
    // A locally kept balance wins over the looked-up one; a token that nobody knows reads as 0.
    if (balances_.contains(token))
        return balances_.value(token);
    auto a = lookup_ ? lookup_(token) : std::nullopt;
    return a ? a->balance : 0;
}

std::optional<RoomServer::Account> RoomServer::accountOf(const QString& token) const
{
    if (token.isEmpty() || !lookup_)
        return std::nullopt;
    auto a = lookup_(token);
    // The local balance, when there is one, replaces the looked-up figure in the returned copy
    // only.
    if (a && balances_.contains(token))
        a->balance = balances_.value(token);
    return a;
}

void RoomServer::changeBalance(const QString& token, double balance, Change why)
{
    // Balances are kept to cents, e.g. 7.456 becomes 7.46.
    balance = std::round(balance * 100.0) / 100.0;
    // With a hook, the hook owns the figure and any local override is dropped, so later reads go
    // back to lookup_.
    if (balanceHook_) {
        balances_.remove(token);
        balanceHook_(token, balance, why);
    } else {
        balances_.insert(token, balance);
    }
}

void RoomServer::setRoom(const QString& roomid, const Room& room)
{
    rooms_.insert(roomid, room);
}

void RoomServer::removeRoom(const QString& roomid) { rooms_.remove(roomid); }

std::optional<RoomServer::Room> RoomServer::room(const QString& roomid) const
{
    auto it = rooms_.constFind(roomid);
    if (it == rooms_.constEnd())
        return std::nullopt;
    return *it;
}

int RoomServer::audience(const QString& roomid) const
{
    // Counts distinct viewer tokens, so one account on two sockets counts once; hosts and
    // connections that never logged in are left out.
    QSet<QString> tokens;
    for (const Connection& c : conns_)
        if (!c.host && !c.token.isEmpty() && c.roomid == roomid)
            tokens.insert(c.token);
    return int(tokens.size());
}

// ---- scripting ------------------------------------------------------------

void RoomServer::forceCode(const QString& type, const QJsonValue& code, int times)
{
    // Scripts for one type queue up and are applied in order; see handle for how times counts
    // down.
    scripts_[type].append({Script::Code, code, times});
}

void RoomServer::setDelay(const QString& type, double seconds) { delays_.insert(type, seconds); }

void RoomServer::dropOn(const QString& type, int times)
{
    scripts_[type].append({Script::Drop, QJsonValue(), times});
}

void RoomServer::ignore(const QString& type, int times)
{
    scripts_[type].append({Script::Ignore, QJsonValue(), times});
}

void RoomServer::clearScripts()
{
    scripts_.clear();
    // Delays are cleared along with the scripts.
    delays_.clear();
}

void RoomServer::sendText(int connection, const QByteArray& text)
{
    // A negative connection sends to every socket.
    for (Connection& c : conns_)
        if ((connection < 0 || c.id == connection) && c.socket)
            c.socket->sendTextMessage(QString::fromUtf8(text));
}

void RoomServer::sendTextInFrames(int connection, const QByteArray& text, quint64 frameBytes)
{
    for (Connection& c : conns_) {
        if ((connection < 0 || c.id == connection) && c.socket) {
            // The socket's frame size is put back after the send, so only this message is split
            // into frameBytes pieces.
            const quint64 before = c.socket->outgoingFrameSize();
            c.socket->setOutgoingFrameSize(frameBytes);
            c.socket->sendTextMessage(QString::fromUtf8(text));
            c.socket->setOutgoingFrameSize(before);
        }
    }
}

void RoomServer::sendBinary(int connection, const QByteArray& data)
{
    for (Connection& c : conns_)
        if ((connection < 0 || c.id == connection) && c.socket)
            c.socket->sendBinaryMessage(data);
}

void RoomServer::sendJson(int connection, const QJsonObject& message)
{
    sendText(connection, QJsonDocument(message).toJson(QJsonDocument::Compact));
}

void RoomServer::sendToRoom(const QString& roomid, const QJsonObject& message)
{
    deliverToRoom(roomid, message);
}

void RoomServer::drop(int connection)
{
    // Ids are copied and each is looked up again, so the loop stays valid even if a connection is
    // removed while it runs.
    const QList<int> ids = conns_.keys();
    for (int id : ids) {
        if (connection >= 0 && id != connection)
            continue;
        Connection* c = find(id);
        if (c && c->socket)
            c->socket->abort();
    }
}

void RoomServer::dropAll() { drop(-1); }

QList<RoomServer::Frame> RoomServer::framesOfType(const QString& type) const
{
    QList<Frame> out;
    for (const Frame& f : frames_)
        if (f.isObject && f.type() == type)
            out.append(f);
    return out;
}

QList<RoomServer::ConnectionInfo> RoomServer::connections() const
{
    QList<ConnectionInfo> out;
    QList<int> ids = conns_.keys();
    // Ids are sorted so the list comes out in the order the connections were opened.
    std::sort(ids.begin(), ids.end());
    for (int id : ids) {
        const Connection& c = conns_[id];
        ConnectionInfo i;
        i.id = c.id;
        i.offeredSubprotocols = c.offered;
        i.chosenSubprotocol = c.socket ? c.socket->subprotocol() : QString();
        i.token = c.token;
        i.roomid = c.roomid;
        i.host = c.host;
        i.open = c.socket && c.socket->state() == QAbstractSocket::ConnectedState;
        out.append(i);
    }
    return out;
}

int RoomServer::openConnectionCount() const
{
    int n = 0;
    for (const Connection& c : conns_)
        if (c.socket && c.socket->state() == QAbstractSocket::ConnectedState)
            ++n;
    return n;
}

RoomServer::Connection* RoomServer::find(int id)
{
    auto it = conns_.find(id);
    return it == conns_.end() ? nullptr : &*it;
}

// ---- connections ------------------------------------------------------------

void RoomServer::onNewConnection()
{
    while (QWebSocket* s = server_->nextPendingConnection()) {
        // Ids only grow, so a closed connection's id is never handed out again.
        const int id = nextId_++;
        s->setParent(this);
        // Both whole messages and single frames are capped at kMaxMessageBytes.
        s->setMaxAllowedIncomingMessageSize(kMaxMessageBytes);
        s->setMaxAllowedIncomingFrameSize(kMaxMessageBytes);
        Connection c;
        c.id = id;
        c.socket = s;
        c.offered = s->request().rawHeader("Sec-WebSocket-Protocol");
        conns_.insert(id, c);
        connect(s, &QWebSocket::textMessageReceived, this,
                [this, id](const QString& t) { onFrame(id, t.toUtf8(), false); });
        connect(s, &QWebSocket::binaryMessageReceived, this,
                [this, id](const QByteArray& b) { onFrame(id, b, true); });
        connect(s, &QWebSocket::disconnected, this, [this, id] { onClosed(id); });
        emit connectionOpened(id);
    }
}

void RoomServer::onClosed(int id)
{
    auto it = conns_.find(id);
    if (it == conns_.end())
        return;
    // A connection that never logged in has no room whose count needs updating.
    const QString roomid = it->token.isEmpty() ? QString() : it->roomid;
    const bool host = it->host;
    // deleteLater, since this runs from the socket's own disconnected signal.
    if (it->socket)
        it->socket->deleteLater();
    conns_.erase(it);
    // Only a viewer leaving changes the audience, so a host's departure sends no count update.
    if (!roomid.isEmpty() && !host)
        announceAudience(roomid);
    emit connectionClosed(id);
}

void RoomServer::onFrame(int id, const QByteArray& data, bool binary)
{
    Frame f;
    f.connection = id;
    f.binary = binary;
    f.data = data;
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &err);
    // A frame that is not a JSON object is still recorded, with isObject false, but goes no
    // further than frameReceived.
    if (err.error == QJsonParseError::NoError && doc.isObject()) {
        f.object = doc.object();
        f.isObject = true;
    }
    frames_.append(f);
    // The signal fires before handling, so listeners see the frame before any reply it causes.
    emit frameReceived(id);

    Connection* c = find(id);
    if (!c || !f.isObject || !f.object.value("type").isString())
        return;
    handle(*c, f.object);
}

void RoomServer::handle(Connection& c, const QJsonObject& m)
{
    const QString type = m.value("type").toString();
    const int id = c.id;

    auto sit = scripts_.find(type);
    if (sit != scripts_.end() && !sit->isEmpty()) {
        Script& s = sit->first();
        // The copy is taken because removeFirst may destroy s before it is acted on.
        const Script copy = s;
        // A script with times 2 applies to two messages of its type and is then removed; one with
        // times 0 or less is never removed and applies to every later message of that type.
        if (s.times > 0 && --s.times == 0)
            sit->removeFirst();
        switch (copy.kind) {
        case Script::Drop:
            drop(id);
            return;
        case Script::Ignore:
            return;
        case Script::Code: {
            // A scripted reply carries only the type and the code; an undefined code leaves the
            // "code" key out.
            QJsonObject r{{"type", type}};
            if (!copy.code.isUndefined())
                r.insert("code", copy.code);
            currentDelay_ = delays_.value(type);
            deliver(id, r);
            currentDelay_ = 0;
            return;
        }
        }
    }

    // The delay holds for the whole handler, so every deliver it triggers, room broadcasts
    // included, is delayed, and it is reset afterwards.
    currentDelay_ = delays_.value(type);
    // A pong clears awaitingPing; types not listed here are ignored without a reply.
    if (type == "ping")
        c.awaitingPing = false;
    else if (type == "login")
        handleLogin(c, m);
    else if (type == "chat")
        handleChat(c, m);
    else if (type == "heart")
        handleHeart(c, m);
    else if (type == "gifts")
        handleGifts(c, m);
    else if (type == "sendredpacket")
        handleSendRedPacket(c, m);
    else if (type == "getredpacket")
        handleGetRedPacket(c, m);
    else if (type == "redpacketdetail")
        handleRedPacketDetail(c, m);
    else if (type == "close")
        handleClose(c, m);
    currentDelay_ = 0;
}

void RoomServer::deliver(int connection, const QJsonObject& message)
{
    const QByteArray text = QJsonDocument(message).toJson(QJsonDocument::Compact);
    Connection* c = find(connection);
    if (!c || !c->socket)
        return;
    if (currentDelay_ > 0) {
        // The timer goes with the socket.
        QWebSocket* s = c->socket;
        // The text is serialised now, and the single-shot timer is parented to the socket, so the
        // send is dropped if the socket goes away first.
        kit::Timer::singleShot(currentDelay_, s, [s, text] { s->sendTextMessage(QString::fromUtf8(text)); });
        return;
    }
    c->socket->sendTextMessage(QString::fromUtf8(text));
}

void RoomServer::deliverToRoom(const QString& roomid, const QJsonObject& message, bool viewersOnly)
{
    QList<int> ids;
    for (const Connection& c : conns_)
        if (!c.token.isEmpty() && c.roomid == roomid && !(viewersOnly && c.host))
            ids.append(c.id);
    std::sort(ids.begin(), ids.end());
    for (int id : ids)
        deliver(id, message);
}

void RoomServer::reply(Connection& c, const QString& type, const QString& code, QJsonObject extra)
{
    extra.insert("type", type);
    extra.insert("code", code);
    deliver(c.id, extra);
}

void RoomServer::announceAudience(const QString& roomid)
{
    deliverToRoom(roomid, {{"type", "login"}, {"code", "11"}, {"person", audience(roomid)}});
}

void RoomServer::ping()
{
    const QList<int> ids = conns_.keys();
    for (int id : ids) {
        Connection* c = find(id);
        if (!c || !c->socket || c->socket->state() != QAbstractSocket::ConnectedState)
            continue;
        // A peer that left the previous ping unanswered is aborted at this tick, one interval
        // after that ping was sent.
        if (c->awaitingPing) {
            c->socket->abort();
            continue;
        }
        c->awaitingPing = true;
        c->socket->sendTextMessage(QStringLiteral("{\"type\":\"ping\"}"));
    }
}

bool RoomServer::webcastMatches(const Connection& c, const QJsonObject& m) const
{
    auto r = room(c.roomid);
    if (!r || !r->live || !m.contains("webcastid"))
        return false;
    // Both sides are compared as text, so a webcastid sent as a number matches its string form.
    return kit::Json::text(m.value("webcastid")) == kit::Json::text(r->webcastid);
}

// ---- messages -----------------------------------------------------------------

void RoomServer::handleLogin(Connection& c, const QJsonObject& m)
{
    const QString token = textOf(m, "accesstoken");
    const QString roomid = textOf(m, "roomid");
    // Codes: 1 for a missing token or room id, 2 for an unknown account, 3 for an unknown room, 44
    // for a room that is not live.
    if (token.isEmpty() || roomid.isEmpty())
        return reply(c, "login", "1");
    auto account = accountOf(token);
    if (!account)
        return reply(c, "login", "2");
    auto it = rooms_.find(roomid);
    // A room not yet known is fetched once through roomLookup_ and cached in rooms_.
    if (it == rooms_.end() && roomLookup_) {
        if (auto known = roomLookup_(roomid))
            it = rooms_.insert(roomid, *known);
    }
    if (it == rooms_.end())
        return reply(c, "login", "3");

    // hostCheck_, when set, decides who is host instead of comparing with the room's hostToken.
    const bool host = hostCheck_ ? hostCheck_(token, roomid) : it->hostToken == token;
    if (host && !it->live) {
        // The host's own login opens its broadcast.
        it->live = true;
        if (it->webcastid.isUndefined() || it->webcastid.isNull() || kit::Json::text(it->webcastid).isEmpty())
            it->webcastid = QString::number(qint64(random_.bounded(100000, 999999)));
        // A fresh Broadcast resets the viewer set and the received total for this run of the
        // broadcast.
        broadcasts_.insert(roomid, Broadcast());
    }
    if (!it->live)
        return reply(c, "login", "44");
    if (host)
        broadcasts_[roomid].hostToken = token;

    // The old room only counts if the connection had already logged in.
    const QString previousRoom = c.token.isEmpty() ? QString() : c.roomid;
    const bool wasViewer = !c.host && !previousRoom.isEmpty();
    c.token = token;
    c.roomid = roomid;
    c.host = host;
    if (!host)
        broadcasts_[roomid].viewers.insert(account->userId.isEmpty() ? token : account->userId);
    // Moving to another room sends the old room its new count; the new room's count goes out
    // below.
    if (wasViewer && previousRoom != roomid)
        announceAudience(previousRoom);

    // The host always gets "4"; a viewer gets "0" for an account of type 1, else "4".
    const QString code = host ? "4" : (account->type == 1 ? "0" : "4");
    reply(c, "login", code, {{"webcastid", it->webcastid}, {"person", audience(roomid)}});
    if (!host) {
        // Everyone else in the room hears of the newcomer.
        QJsonObject update{{"type", "login"}, {"code", "11"}, {"person", audience(roomid)}};
        // The update skips the newcomer, which already got the count in its own reply, but it
        // reaches the host as well.
        for (const Connection& o : conns_)
            if (o.id != c.id && !o.token.isEmpty() && o.roomid == roomid)
                deliver(o.id, update);
    }
}

bool RoomServer::RateLimit::take(double rate, double burst, kit::TimePoint now)
{
    // Tokens below zero mark a bucket not yet used, which starts full at burst.
    if (tokens < 0) {
        tokens = burst;
        last = now;
    }
    // The bucket refills at rate per second up to burst; e.g. at rate 2, 0.5 s after it emptied it
    // holds 1 token, enough for one message. A clock step backwards adds nothing.
    tokens = std::min(burst, tokens + std::max(0.0, now - last) * rate);
    last = now;
    if (tokens < 1)
        return false;
    tokens -= 1;
    return true;
}

void RoomServer::handleChat(Connection& c, const QJsonObject& m)
{
    if (rateLimited_ && !c.chats.take(kChatsPerSecond, kChatBurst, kit::Clock::now()))
        return; // over the rate: dropped, as a flood
    auto a = accountOf(c.token);
    // Only accounts of type 2 may chat.
    if (!a || a->type != 2)
        return reply(c, "chat", "0");
    const QString content = textOf(m, "content");
    // Sensitive words are checked before the type, length and webcast checks, so a blocked word is
    // answered with 0 and cy even in an over-long message.
    for (const QString& w : sensitiveWords_)
        if (!w.isEmpty() && content.contains(w))
            return reply(c, "chat", "0", {{"cy", QStringLiteral("敏感词语")}});
    // The 500 limit counts UTF-16 code units, as QString::size does.
    if (!m.value("content").isString() || content.size() > 500)
        return reply(c, "chat", "1");
    if (!webcastMatches(c, m))
        return reply(c, "chat", "2");
    deliverToRoom(c.roomid, {{"type", "chat"},
                             {"code", "11"},
                             {"nickname", a->nickname},
                             {"content", content},
                             {"gradeid", a->level},
                             {"frmuserid", a->userId}});
}

void RoomServer::handleHeart(Connection& c, const QJsonObject&)
{
    // Hearts from a connection that never logged in are ignored.
    if (c.token.isEmpty())
        return;
    if (rateLimited_ && !c.hearts.take(kHeartsPerSecond, kHeartBurst, kit::Clock::now()))
        return; // over the rate: not relayed to the room
    deliverToRoom(c.roomid, {{"type", "heart"}});
}

void RoomServer::handleGifts(Connection& c, const QJsonObject& m)
{
    auto a = accountOf(c.token);
    if (!a || a->type != 2)
        return reply(c, "gifts", "0");
    const QString giftid = textOf(m, "giftid");
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,2}$"));
    // xznum defaults to 1 and must be one or two digits and at least 1, so 1 to 99.
    const QString xznum = m.contains("xznum") ? textOf(m, "xznum") : QStringLiteral("1");
    if (!giftPrices().contains(giftid) || !digits.match(xznum).hasMatch() || xznum.toInt() < 1)
        return reply(c, "gifts", "1");
    // touserid must be the id of the room the sender is in.
    if (!webcastMatches(c, m) || textOf(m, "touserid") != c.roomid)
        return reply(c, "gifts", "2");
    // The cost is price times count, e.g. a price of 2 sent 3 times costs 6.
    const double cost = double(giftPrices().value(giftid) * xznum.toInt());
    if (a->balance < cost)
        return reply(c, "gifts", "3");
    const double left = a->balance - cost;
    // The sender's new balance comes from the figure read at the start of this handler.
    changeBalance(c.token, left, Change::GiftSent);
    Broadcast& b = broadcasts_[c.roomid];
    // received adds up for the summary sent on close.
    b.received += cost;
    // The host earns what the room gives, as the summary will report it.
    const QString host = b.hostToken.isEmpty() ? rooms_.value(c.roomid).hostToken : b.hostToken;
    // The host is credited only if its token resolves to an account.
    if (!host.isEmpty() && accountOf(host))
        changeBalance(host, balanceOf(host) + cost, Change::GiftReceived);
    deliverToRoom(c.roomid, {{"type", "gifts"},
                             {"code", "11"},
                             {"giftid", giftid},
                             {"count", xznum},
                             {"nickname", a->nickname},
                             {"frmuserid", a->userId},
                             {"headimg", a->headimg},
                             {"veltoramoney", money(left)}});
}

void RoomServer::handleSendRedPacket(Connection& c, const QJsonObject& m)
{
    auto a = accountOf(c.token);
    if (!a || a->type != 2)
        return reply(c, "sendredpacket", "0");
    // The amount may have up to six whole digits and two decimals; num may have up to three
    // digits.
    static const QRegularExpression amountForm(QStringLiteral("^[0-9]{1,6}(\\.[0-9]{1,2})?$"));
    static const QRegularExpression numForm(QStringLiteral("^[0-9]{1,3}$"));
    const QString amountText = textOf(m, "amount").trimmed();
    const QString numText = textOf(m, "num").trimmed();
    if (!amountForm.match(amountText).hasMatch() || !numForm.match(numText).hasMatch())
        return reply(c, "sendredpacket", "1");
    // The amount becomes cents, e.g. "12.3" is 1230.
    const qint64 cents = qRound64(amountText.toDouble() * 100.0);
    const int num = numText.toInt();
    // The allowed range is 1 to 500 diamonds in 1 to 15 shares, with at least one diamond per
    // share; e.g. 3 diamonds cannot be split 4 ways and answers 2.
    if (cents < 100 || cents > 50000 || num < 1 || num > 15 || cents < qint64(num) * 100 || !webcastMatches(c, m))
        return reply(c, "sendredpacket", "2");
    const double amount = cents / 100.0;
    if (a->balance < amount)
        return reply(c, "sendredpacket", "5");
    changeBalance(c.token, a->balance - amount, Change::RedPacketSent);

    // Every share is at least one diamond; a whole amount splits into whole diamonds.
    const qint64 unit = cents % 100 == 0 ? 100 : 1;
    qint64 units = cents / unit;
    const qint64 minUnits = 100 / unit;
    RedPacket p;
    p.id = nextPacket_++;
    p.roomid = c.roomid;
    p.senderToken = c.token;
    p.senderHeadimg = a->headimg;
    p.senderNickname = a->nickname;
    // Each share but the last takes the minimum plus a random extra of at most twice the average
    // spare, and never more than all the spare. E.g. 10 diamonds in 3 shares: spare 7, cap min(7,
    // 4) = 4; an extra of 4 gives a share of 5, leaving 5 for 2 shares: spare 3, cap 3. The extra
    // never eats the minimum of the shares still to come.
    for (int left = num; left > 1; --left) {
        const qint64 spare = units - minUnits * left;
        const qint64 cap = std::min<qint64>(spare, 2 * spare / left);
        const qint64 extra = cap > 0 ? qint64(random_.bounded(quint64(cap + 1))) : 0;
        p.shares.append((minUnits + extra) * unit);
        units -= minUnits + extra;
    }
    // The last share takes what is left, which is at least the minimum; shares are stored in
    // cents.
    p.shares.append(units * unit);
    packets_.insert(p.id, p);
    // The packet id goes out as a JSON number.
    deliverToRoom(c.roomid, {{"type", "sendredpacket"}, {"code", "11"}, {"result", double(p.id)}});
}

void RoomServer::handleGetRedPacket(Connection& c, const QJsonObject& m)
{
    auto a = accountOf(c.token);
    if (!a || a->type != 2)
        return reply(c, "getredpacket", "0");
    if (!m.contains("redpacketid"))
        return reply(c, "getredpacket", "1");
    bool ok = false;
    const qint64 id = textOf(m, "redpacketid").toLongLong(&ok);
    auto it = packets_.find(id);
    if (!ok || it == packets_.end() || it->roomid != c.roomid)
        return reply(c, "getredpacket", "4");
    // Each token may grab from a packet only once and is answered with 7 on a second try.
    for (const auto& g : it->grabs)
        if (g.token == c.token)
            return reply(c, "getredpacket", "7");
    if (it->shares.isEmpty())
        return reply(c, "getredpacket", "3");
    // Shares go out in the order they were drawn, the first grabber getting the first share.
    const qint64 share = it->shares.takeFirst();
    it->grabs.append({c.token, a->nickname, a->headimg, share});
    // Shares are in cents, so dividing by 100 gives diamonds.
    changeBalance(c.token, a->balance + share / 100.0, Change::RedPacketGrabbed);
    reply(c, "getredpacket", "11",
          {{"money", money(share / 100.0)},
           {"fhb", QJsonObject{{"headimg", it->senderHeadimg}, {"nickname", it->senderNickname}}}});
}

void RoomServer::handleRedPacketDetail(Connection& c, const QJsonObject& m)
{
    auto a = accountOf(c.token);
    if (!a || a->type != 2)
        return reply(c, "redpacketdetail", "0");
    bool ok = false;
    const qint64 id = textOf(m, "redpacketid").toLongLong(&ok);
    auto it = packets_.find(id);
    if (!ok || it == packets_.end() || it->roomid != c.roomid)
        return reply(c, "redpacketdetail", "2");
    qint64 max = -1;
    for (const auto& g : it->grabs)
        max = std::max(max, g.amount);
    QJsonArray info;
    bool maxGiven = false;
    for (const auto& g : it->grabs) {
        // ismax is set only once the packet is empty, and only on the first grab of the largest
        // amount when several tie.
        const bool isMax = !maxGiven && g.amount == max && it->shares.isEmpty();
        maxGiven = maxGiven || isMax;
        info.append(QJsonObject{{"nickname", g.nickname},
                                {"amoney", money(g.amount / 100.0)},
                                {"ismax", isMax ? "1" : "0"},
                                {"headimage", g.headimg}});
    }
    reply(c, "redpacketdetail", "11",
          {{"redinfo", info}, {"fhbheadimg", QJsonArray{QJsonObject{{"headimage", it->senderHeadimg}}}}});
}

void RoomServer::handleClose(Connection& c, const QJsonObject& m)
{
    // Only the room's host, logged in to that room, ends its broadcast.
    auto it = rooms_.find(c.roomid);
    // Without hostCheck_, the token must equal the room's host token; with it, the host flag from
    // login is enough. A roomid in the message must be the connection's room.
    if (!c.host || c.token.isEmpty() || it == rooms_.end() || (!hostCheck_ && it->hostToken != c.token)
        || (m.contains("roomid") && textOf(m, "roomid") != c.roomid))
        return;
    if (it->live) {
        it->live = false;
        it->webcastid = QJsonValue(QJsonValue::Undefined);
        // Only viewers are told; the host gets the summary below.
        deliverToRoom(c.roomid, {{"type", "zhuboout"}}, true);
    }
    // take removes the broadcast, so a second close reports 0 viewers and "0" diamonds.
    const Broadcast b = broadcasts_.take(c.roomid);
    deliver(c.id, {{"type", "close"},
                   {"person", QString::number(b.viewers.size())},
                   {"veltoramoney", money(b.received)}});
}
