/*
 * Drives RoomServer over real WebSocket connections using Peer clients that send JSON objects and
 * keep every object the server returns. The fixture serves accounts from its own hash, and the
 * balance hook writes new balances back into that hash, so tests read money straight from
 * `accounts`. Room r1 is live with webcast 501 and hosted by tok-host; r2 belongs to tok-other and
 * is off air. join connects and logs in and returns once the first login reply arrives. fence
 * orders assertions against the server's frame log.
 */
#include "platform/core/time/Clock.h"
#include "platform/core/data/Json.h"
#include "platform/net/WebSocketClient.h"
#include "standin/RoomServer.h"
#include "tests/support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>
#include <memory>

using testing_support::waitUntil;

namespace {

// A bare room client: writes JSON objects, keeps what the server sends.
class Peer : public QObject, public kit::WebSocketListener {
public:
    // The client offers two subprotocols and registers this peer as its listener, so connection
    // callbacks update `open`, `drops` and `received`.
    explicit Peer(const QUrl& url) : client(url, {"chat", "superchat"}) { client.setListener(this); }
    void webSocketDidConnect(kit::WebSocketClient*) override { open = true; }
    // Each disconnect clears `open` and counts once; tests wait on `drops` to see the server close
    // a connection.
    void webSocketDidDisconnect(kit::WebSocketClient*, const QString&) override { open = false, ++drops; }
    void webSocketDidReceiveText(kit::WebSocketClient*, const QString& t) override
    {
        // Text that is not a JSON object is stored as an empty object, so it matches no type.
        received << QJsonDocument::fromJson(t.toUtf8()).object();
    }
    void send(const QJsonObject& o) { client.write(QJsonDocument(o).toJson()); }
    QList<QJsonObject> ofType(const QString& type) const
    {
        QList<QJsonObject> out;
        for (const auto& o : received)
            if (o.value("type").toString() == type)
                out << o;
        return out;
    }
    // With no frame of that type the index is -1, and QList::value returns an empty QJsonObject
    // instead of failing.
    QJsonObject last(const QString& type) const { return ofType(type).value(ofType(type).size() - 1); }

    kit::WebSocketClient client;
    QList<QJsonObject> received;
    bool open = false;
    int drops = 0;
};

class RoomServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only the ping test raises the interval (to 10) before any peer joins; fence counts pings
        // and relies on none being sent without it.
        server.setPingInterval(0);
        // An unknown token yields nullopt; the login cases expect code "2" for it and "1" for an
        // empty token.
        server.setAccountLookup([this](const QString& token) -> std::optional<RoomServer::Account> {
            auto it = accounts.find(token);
            if (it == accounts.end())
                return std::nullopt;
            return *it;
        });
        // Each accepted money change lands in `accounts` and bumps `hookCalls`; one gift makes two
        // calls, one for the sender and one for the host.
        server.setBalanceHook([this](const QString& token, double balance, RoomServer::Change) {
            accounts[token].balance = balance;
            hookCalls++;
        });
        // r1 starts live and its login replies carry webcastid 501; r2 stays off air until its
        // host logs in.
        server.setRoom("r1", {"tok-host", true, QJsonValue(501)});
        server.setRoom("r2", {"tok-other", false, QJsonValue("w2")});
        ASSERT_TRUE(server.listen());
    }

    // EXPECT instead of ASSERT because gtest's ASSERT macros only compile in functions returning
    // void.
    std::unique_ptr<Peer> join(const QString& token, const QString& room = "r1")
    {
        auto p = std::make_unique<Peer>(server.url());
        p->client.connectToServer();
        EXPECT_TRUE(waitUntil([&] { return p->open; }));
        p->send({{"type", "login"}, {"accesstoken", token}, {"roomid", room}});
        EXPECT_TRUE(waitUntil([&] { return !p->ofType("login").isEmpty(); }));
        return p;
    }
    // A fence: once the server has logged `count` frames of `type`, it sends
    // every peer a ping; when each peer has it, everything the server sent
    // because of those frames has arrived before it.
    void fence(const QList<Peer*>& peers, const QString& type, int count)
    {
        // Ping counts are taken before the broadcast, so a ping a peer already had cannot satisfy
        // the wait. Each peer then waits for exactly one more.
        ASSERT_TRUE(waitUntil([&] { return server.framesOfType(type).size() == count; }));
        QList<int> pings;
        for (Peer* p : peers)
            pings << p->ofType("ping").size();
        server.sendJson(-1, {{"type", "ping"}});
        for (int i = 0; i < peers.size(); ++i)
            ASSERT_TRUE(waitUntil([&] { return peers[i]->ofType("ping").size() == pings[i] + 1; }));
    }

    // The last field is the balance the tests read and change; tok-guest differs in the fifth
    // field (1 against 2) and is the account refused as a guest.
    QHash<QString, RoomServer::Account> accounts{
        {"tok-a", {"u1", "小明", "http://img/a.png", "3", 2, 100}},
        {"tok-b", {"u2", "小红", "http://img/b.png", "5", 2, 10}},
        {"tok-guest", {"u3", "游客", "", "1", 1, 50}},
        {"tok-host", {"u9", "主播", "http://img/h.png", "8", 2, 0}},
        {"tok-other", {"u8", "别的主播", "", "8", 2, 0}},
    };
    int hookCalls = 0;
    RoomServer server;
};

TEST_F(RoomServerTest, LoginAdmitsViewersOfLiveRoomsAndRefusesOthers)
{
    // Codes by case: empty token "1", unknown token "2", unknown room "3", room not live "44",
    // guest "0", viewer or host "4"; replies with "0" and "4" carry webcastid 501.
    struct Case {
        QString token, room, code;
    } cases[] = {
        {"", "r1", "1"}, {"tok-unknown", "r1", "2"}, {"tok-a", "r404", "3"},
        {"tok-a", "r2", "44"}, {"tok-guest", "r1", "0"}, {"tok-a", "r1", "4"}, {"tok-host", "r1", "4"},
    };
    for (const auto& c : cases) {
        auto p = join(c.token, c.room);
        const QJsonObject reply = p->last("login");
        EXPECT_EQ(reply.value("code"), QJsonValue(c.code)) << c.token.toStdString() << " " << c.room.toStdString();
        if (c.code == "4" || c.code == "0") {
            EXPECT_EQ(reply.value("webcastid"), QJsonValue(501));
        }
    }
    // The host logging in to its own room opens its broadcast.
    auto host = join("tok-other", "r2");
    EXPECT_EQ(host->last("login").value("code"), QJsonValue("4"));
    EXPECT_TRUE(server.room("r2")->live);
    EXPECT_EQ(join("tok-b", "r2")->last("login").value("code"), QJsonValue("4"));
}

// One viewer flooding hearts or chat gets no more than the server's rate
// relayed to the room; after a pause the allowance comes back.
TEST_F(RoomServerTest, FloodsAboveTheRateAreDropped)
{
    // Under the virtual clock time stands still during the flood, so the allowance cannot refill
    // until Clock::advance.
    testing_support::VirtualClock clock;
    auto a = join("tok-a");
    auto b = join("tok-b");
    for (int i = 0; i < 200; ++i)
        a->send({{"type", "heart"}});
    for (int i = 0; i < 50; ++i)
        a->send({{"type", "chat"}, {"content", QString::number(i)}, {"webcastid", 501}});
    // Fences: a's refused gift is answered once all of a's frames have been
    // handled; then b's own line comes back after everything relayed to b.
    a->send({{"type", "gifts"}, {"giftid", "0"}, {"webcastid", 501}});
    ASSERT_TRUE(waitUntil([&] { return !a->ofType("gifts").isEmpty(); }));
    b->send({{"type", "chat"}, {"content", "fence"}, {"webcastid", 501}});
    ASSERT_TRUE(waitUntil([&] { return b->last("chat").value("content") == QJsonValue("fence"); }));
    EXPECT_EQ(b->ofType("heart").size(), int(RoomServer::kHeartBurst));
    // The +1 is b's own "fence" line. The first relayed line is "0", so the earliest lines pass
    // and the later ones are dropped.
    EXPECT_EQ(b->ofType("chat").size(), int(RoomServer::kChatBurst) + 1);
    EXPECT_EQ(b->ofType("chat").first().value("content"), QJsonValue("0"));

    kit::Clock::advance(1.0);
    a->send({{"type", "heart"}});
    a->send({{"type", "gifts"}, {"giftid", "0"}, {"webcastid", 501}});
    ASSERT_TRUE(waitUntil([&] { return a->ofType("gifts").size() == 2; }));
    b->send({{"type", "chat"}, {"content", "fence2"}, {"webcastid", 501}});
    ASSERT_TRUE(waitUntil([&] { return b->last("chat").value("content") == QJsonValue("fence2"); }));
    // One second later the allowance has refilled enough for one more heart to be relayed.
    EXPECT_EQ(b->ofType("heart").size(), int(RoomServer::kHeartBurst) + 1);
}

// With the limits off (load benchmarks) every heart and line is relayed.
TEST_F(RoomServerTest, WithoutRateLimitsAFloodIsRelayedWhole)
{
    testing_support::VirtualClock clock;
    server.setRateLimited(false);
    auto a = join("tok-a");
    auto b = join("tok-b");
    for (int i = 0; i < 200; ++i)
        a->send({{"type", "heart"}});
    for (int i = 0; i < 50; ++i)
        a->send({{"type", "chat"}, {"content", QString::number(i)}, {"webcastid", 501}});
    // The chat lines follow the hearts on the same connection, so once line "49" arrives at b
    // every heart has been relayed.
    ASSERT_TRUE(waitUntil([&] { return b->last("chat").value("content") == QJsonValue("49"); }));
    EXPECT_EQ(b->ofType("heart").size(), 200);
    EXPECT_EQ(b->ofType("chat").size(), 50);
}

TEST_F(RoomServerTest, AudienceUpdatesGoOutAsLoginCode11)
{
    auto host = join("tok-host");
    auto a = join("tok-a");
    // The host joined first yet the count is 1, so the audience counts viewers only; the later
    // updates and audience("r1") agree.
    EXPECT_EQ(a->last("login").value("person"), QJsonValue(1));
    auto b = join("tok-b");
    ASSERT_TRUE(waitUntil([&] { return a->ofType("login").size() == 2; }));
    EXPECT_EQ(a->last("login"), (QJsonObject{{"type", "login"}, {"code", "11"}, {"person", 2}}));
    ASSERT_TRUE(waitUntil([&] { return host->last("login").value("person") == QJsonValue(2); }));
    // Dropping b's connection sends the remaining peers a new count of 1.
    b.reset();
    ASSERT_TRUE(waitUntil([&] { return a->last("login").value("person") == QJsonValue(1); }));
    EXPECT_EQ(server.audience("r1"), 1);
}

TEST_F(RoomServerTest, ChatHeartsAndGiftsReachTheWholeRoomWithCode11)
{
    auto a = join("tok-a");
    auto b = join("tok-b");
    auto guest = join("tok-guest");
    // The gift is a's last frame, so once a peer has the gift it already has the chat line and the
    // heart, as the loop checks. The sender gets its own relays too.
    a->send({{"type", "chat"}, {"content", "你好"}, {"webadress", "2"}, {"webcastid", 501}});
    a->send({{"type", "heart"}});
    a->send({{"type", "gifts"}, {"touserid", "r1"}, {"webcastid", 501}, {"webcastkey", "1"}, {"giftid", "105"},
             {"giftprice", "1"}, {"giftname", "神算子"}, {"xznum", "1"}});
    for (Peer* p : {a.get(), b.get(), guest.get()}) {
        ASSERT_TRUE(waitUntil([&] { return !p->ofType("gifts").isEmpty(); }));
        EXPECT_EQ(p->last("chat").value("code"), QJsonValue("11"));
        EXPECT_EQ(p->last("chat").value("nickname"), QJsonValue("小明"));
        EXPECT_EQ(p->last("chat").value("gradeid"), QJsonValue("3"));
        EXPECT_EQ(p->ofType("heart").size(), 1);
        const QJsonObject g = p->last("gifts");
        EXPECT_EQ(g.value("code"), QJsonValue("11"));
        EXPECT_EQ(g.value("frmuserid"), QJsonValue("u1"));
        // Priced by the server (66), not by the client's "giftprice".
        EXPECT_EQ(g.value("veltoramoney"), QJsonValue("34"));
    }
    // 100 - 66 = 34; this matches the "veltoramoney" that every relayed gift carried.
    EXPECT_EQ(accounts["tok-a"].balance, 34);
    EXPECT_EQ(accounts["tok-host"].balance, 66); // the room's host earns the gift
    EXPECT_EQ(hookCalls, 2);
}

TEST_F(RoomServerTest, RefusesWhatACarefulServerWould)
{
    auto b = join("tok-b");
    auto guest = join("tok-guest");
    const QJsonObject gift{{"type", "gifts"}, {"touserid", "r1"}, {"webcastid", 501}, {"webcastkey", "1"},
                           {"giftid", "106"}, {"giftprice", "0"}, {"giftname", "金话筒"}, {"xznum", "1"}};
    // Expected refusals: guest chat "0"; a sensitive word "0" plus a "cy" note; wrong webcast 9
    // "2"; a guest gift "0"; gift 106 with only 10 in balance "3"; unknown gift 999 "1"; a red
    // packet of 20 over the balance "5"; 15 shares "2"; a non-numeric amount "1"; a guest grab
    // "0"; grabbing unknown packet 77 "4"; its detail "2". None of these moves money.
    struct Case {
        Peer* peer;
        QJsonObject message;
        const char* code;
        const char* cy;
    } cases[] = {
        {guest.get(), {{"type", "chat"}, {"content", "hi"}, {"webcastid", 501}}, "0", nullptr},
        {b.get(), {{"type", "chat"}, {"content", "有内幕消息"}, {"webcastid", 501}}, "0", "敏感词语"},
        {b.get(), {{"type", "chat"}, {"content", "hi"}, {"webcastid", 9}}, "2", nullptr},
        {guest.get(), gift, "0", nullptr},
        {b.get(), gift, "3", nullptr},
        {b.get(), {{"type", "gifts"}, {"touserid", "r1"}, {"webcastid", 501}, {"giftid", "999"}}, "1", nullptr},
        {b.get(), {{"type", "sendredpacket"}, {"amount", "20"}, {"num", "2"}, {"webcastid", 501}}, "5", nullptr},
        {b.get(), {{"type", "sendredpacket"}, {"amount", "10"}, {"num", "15"}, {"webcastid", 501}}, "2", nullptr},
        {b.get(), {{"type", "sendredpacket"}, {"amount", "ten"}, {"num", "1"}, {"webcastid", 501}}, "1", nullptr},
        {guest.get(), {{"type", "getredpacket"}, {"redpacketid", "1"}}, "0", nullptr},
        {b.get(), {{"type", "getredpacket"}, {"redpacketid", "77"}}, "4", nullptr},
        {b.get(), {{"type", "redpacketdetail"}, {"redpacketid", "77"}}, "2", nullptr},
    };
    for (const auto& c : cases) {
        const QString type = c.message.value("type").toString();
        // The count is taken per type before sending, so the wait targets this reply even when the
        // peer already holds earlier replies of the same type.
        const int before = int(c.peer->ofType(type).size());
        c.peer->send(c.message);
        ASSERT_TRUE(waitUntil([&] { return c.peer->ofType(type).size() == before + 1; })) << kit::Json::compact(c.message).constData();
        const QJsonObject r = c.peer->last(type);
        EXPECT_EQ(r.value("code"), QJsonValue(c.code)) << kit::Json::compact(c.message).constData();
        if (c.cy) {
            EXPECT_EQ(r.value("cy"), QJsonValue(QString::fromUtf8(c.cy)));
        }
    }
    EXPECT_EQ(accounts["tok-b"].balance, 10);
    EXPECT_EQ(hookCalls, 0);
}

TEST_F(RoomServerTest, RedPacketsSplitTheAmountAndAllowOneGrabPerUser)
{
    auto a = join("tok-a");
    auto b = join("tok-b");
    auto host = join("tok-host");
    // 30 split into 2 shares leaves a with 100 - 30 = 70; the announcement's "result" holds the
    // packet id the grabs use.
    a->send({{"type", "sendredpacket"}, {"amount", "30"}, {"num", "2"}, {"webcastid", 501}});
    ASSERT_TRUE(waitUntil([&] { return !b->ofType("sendredpacket").isEmpty() && !a->ofType("sendredpacket").isEmpty(); }));
    const QJsonObject announced = b->last("sendredpacket");
    EXPECT_EQ(announced.value("code"), QJsonValue("11"));
    const QString id = kit::Json::text(announced.value("result"));
    EXPECT_EQ(accounts["tok-a"].balance, 70);

    const QJsonObject grab{{"type", "getredpacket"}, {"redpacketid", id}};
    b->send(grab);
    host->send(grab);
    ASSERT_TRUE(waitUntil([&] { return !b->ofType("getredpacket").isEmpty() && !host->ofType("getredpacket").isEmpty(); }));
    // b grabs a second time and gets "7". The sender grabs after both shares are gone and gets
    // "3".
    b->send(grab);
    a->send(grab); // none left
    ASSERT_TRUE(waitUntil([&] { return b->ofType("getredpacket").size() == 2 && !a->ofType("getredpacket").isEmpty(); }));
    EXPECT_EQ(b->ofType("getredpacket")[1].value("code"), QJsonValue("7"));
    EXPECT_EQ(a->last("getredpacket").value("code"), QJsonValue("3"));

    const QJsonObject first = b->ofType("getredpacket")[0];
    EXPECT_EQ(first.value("code"), QJsonValue("11"));
    EXPECT_EQ(first.value("fhb").toObject().value("headimg"), QJsonValue("http://img/a.png"));
    const double m1 = kit::Json::doubleValue(first.value("money"));
    const double m2 = kit::Json::doubleValue(host->last("getredpacket").value("money"));
    // Each share is at least 1, the shares add up to 30 and are whole numbers, and b's balance
    // rose by exactly its share.
    EXPECT_GE(m1, 1);
    EXPECT_GE(m2, 1);
    EXPECT_DOUBLE_EQ(m1 + m2, 30);
    EXPECT_EQ(m1, std::trunc(m1)); // a whole amount splits into whole diamonds
    EXPECT_DOUBLE_EQ(accounts["tok-b"].balance, 10 + m1);

    b->send({{"type", "redpacketdetail"}, {"redpacketid", id}});
    ASSERT_TRUE(waitUntil([&] { return !b->ofType("redpacketdetail").isEmpty(); }));
    const QJsonObject detail = b->last("redpacketdetail");
    EXPECT_EQ(detail.value("code"), QJsonValue("11"));
    const QJsonArray info = detail.value("redinfo").toArray();
    ASSERT_EQ(info.size(), 2);
    // The detail lists b before the host, and the last "fhbheadimg" entry carries the sender's
    // head image.
    EXPECT_EQ(info[0].toObject().value("nickname"), QJsonValue("小红"));
    EXPECT_EQ(info[1].toObject().value("nickname"), QJsonValue("主播"));
    EXPECT_EQ(detail.value("fhbheadimg").toArray().last().toObject().value("headimage"), QJsonValue("http://img/a.png"));
}

TEST_F(RoomServerTest, HostCloseAnswersWithTheFiguresAndTellsViewersZhuboout)
{
    auto host = join("tok-host");
    auto a = join("tok-a");
    auto b = join("tok-b");
    // a can afford gift 106; it is accepted without a "webcastkey", and the host gets the relay.
    a->send({{"type", "gifts"}, {"touserid", "r1"}, {"webcastid", 501}, {"giftid", "106"}, {"xznum", "1"}});
    ASSERT_TRUE(waitUntil([&] { return !host->ofType("gifts").isEmpty(); }));
    // The fence waits until the server has logged this close, so the assertions after it see its
    // full effect.
    a->send({{"type", "close"}, {"roomid", "r1"}, {"webcastid", 501}}); // not the host: ignored
    fence({a.get(), b.get(), host.get()}, "close", 1);
    EXPECT_TRUE(b->ofType("zhuboout").isEmpty());
    EXPECT_TRUE(server.room("r1")->live);

    host->send({{"type", "close"}, {"roomid", "r1"}, {"webcastid", 501}});
    ASSERT_TRUE(waitUntil([&] {
        return !host->ofType("close").isEmpty() && !a->ofType("zhuboout").isEmpty() && !b->ofType("zhuboout").isEmpty();
    }));
    // Both closes are now logged, and the pings arrive after anything either close caused, so
    // exactly one "zhuboout" per viewer is checked.
    fence({a.get(), b.get(), host.get()}, "close", 2); // no second zhuboout is on its way
    // "person" counts a and b as a string; "veltoramoney" is 88, the price of gift 106, the only
    // gift sent.
    EXPECT_EQ(host->last("close"), (QJsonObject{{"type", "close"}, {"person", "2"}, {"veltoramoney", "88"}}));
    EXPECT_EQ(a->ofType("zhuboout").size(), 1);
    EXPECT_TRUE(host->ofType("zhuboout").isEmpty());
    EXPECT_FALSE(server.room("r1")->live);
}

// What the host's summary reports as received is what the host's balance
// gained: every gift of the broadcast, from whoever sent it, the host too.
TEST_F(RoomServerTest, TheHostIsCreditedWhatTheSummaryReports)
{
    // Expected figures: gifts 66 + 3×3 + 2×1 = 77 received. b's gift 106 is refused because b has
    // only 1 left. The host pays 2 and ends at 5 + 77 - 2 = 80.
    accounts["tok-host"].balance = 5;
    auto host = join("tok-host");
    auto a = join("tok-a");
    auto b = join("tok-b");
    auto gift = [](const char* giftid, const char* count) {
        return QJsonObject{{"type", "gifts"}, {"touserid", "r1"}, {"webcastid", 501}, {"webcastkey", "1"},
                           {"giftid", giftid}, {"xznum", count}};
    };
    a->send(gift("105", "1"));  // 66
    b->send(gift("101", "3"));  // 9
    host->send(gift("103", "2")); // 2, from the host's own balance
    b->send(gift("106", "1"));  // refused: not enough
    a->send({{"type", "sendredpacket"}, {"amount", "10"}, {"num", "1"}, {"webcastid", 501}}); // not a gift
    // The host sees the three accepted gifts; b sees those three plus the reply refusing its own
    // gift.
    ASSERT_TRUE(waitUntil([&] { return host->ofType("gifts").size() == 3 && b->ofType("gifts").size() == 4; }));
    // a's red packet is its last frame, so once the server has logged it every balance change
    // above has happened.
    fence({a.get(), b.get(), host.get()}, "sendredpacket", 1);
    EXPECT_EQ(accounts["tok-a"].balance, 100 - 66 - 10);
    EXPECT_EQ(accounts["tok-b"].balance, 10 - 9);

    host->send({{"type", "close"}, {"roomid", "r1"}, {"webcastid", 501}});
    ASSERT_TRUE(waitUntil([&] { return !host->ofType("close").isEmpty(); }));
    const QString received = host->last("close").value("veltoramoney").toString();
    EXPECT_EQ(received, "77");
    EXPECT_EQ(accounts["tok-host"].balance, 5 + received.toDouble() - 2);
}

TEST_F(RoomServerTest, PingsOnItsIntervalAndDropsPeersThatStopAnswering)
{
    testing_support::VirtualClock clock;
    // Each advance of 10 sends one ping round. Only `answering` replies, so `silent` is dropped
    // having seen just the first ping, and one connection stays open.
    server.setPingInterval(10);
    auto answering = join("tok-a");
    auto silent = join("tok-b");
    for (int round = 1; round <= 2; ++round) {
        kit::Clock::advance(10);
        ASSERT_TRUE(waitUntil([&] { return answering->ofType("ping").size() == round; }));
        answering->send({{"type", "ping"}});
        ASSERT_TRUE(waitUntil([&] { return server.framesOfType("ping").size() == round; }));
    }
    EXPECT_TRUE(waitUntil([&] { return silent->drops == 1; }));
    EXPECT_EQ(silent->ofType("ping").size(), 1);
    EXPECT_TRUE(answering->open);
    EXPECT_EQ(server.openConnectionCount(), 1);
}

TEST_F(RoomServerTest, ScriptsForceCodesDelayDropAndLogEveryFrame)
{
    testing_support::VirtualClock clock;
    // The forced code applies to one login and replaces the whole reply: only "type" and "code".
    server.forceCode("login", "44", 1);
    auto a = join("tok-a");
    EXPECT_EQ(a->last("login"), (QJsonObject{{"type", "login"}, {"code", "44"}}));

    server.setDelay("login", 3);
    a->send({{"type", "login"}, {"accesstoken", "tok-a"}, {"roomid", "r1"}});
    // The server has logged the second login, yet its reply is held until the clock moves 3
    // seconds; with the forced code used up it answers "4".
    fence({a.get()}, "login", 2);
    EXPECT_EQ(a->ofType("login").size(), 1);
    kit::Clock::advance(3);
    ASSERT_TRUE(waitUntil([&] { return a->ofType("login").size() == 2; }));
    EXPECT_EQ(a->last("login").value("code"), QJsonValue("4"));

    // On a heart the server closes the connection and relays nothing.
    server.dropOn("heart");
    a->send({{"type", "heart"}});
    ASSERT_TRUE(waitUntil([&] { return a->drops == 1; }));
    EXPECT_TRUE(a->ofType("heart").isEmpty());

    const auto frames = server.frames();
    // The log holds the frames received from clients: two logins and the heart. The ping sent by
    // the fence is not among them. The heart is recorded as having come in a binary frame.
    ASSERT_EQ(frames.size(), 3);
    EXPECT_EQ(frames[2].type(), "heart");
    EXPECT_TRUE(frames[2].binary);
}

} // namespace
