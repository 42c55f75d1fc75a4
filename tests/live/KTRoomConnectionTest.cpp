/*
 * Exercises KTRoomConnection against the fake room server that RoomFixture provides. The tests
 * cover the binary, indented login frame sent on every connect, ping answers, and how incoming
 * JSON is parsed and then turned into a reaction by role and admission state. They also cover
 * keeping the broadcast id's JSON type, ignoring bad frames, counting the audience, the three
 * timed reconnects followed by an alert, deliberate closes, ownership, refusing writes while down,
 * and the server URL taken from configuration. The second group steps kit::FrameClock by hand to
 * show that queued traffic reaches the screen in order, once, at the next frame.
 */
#include "tests/live/RoomFixture.h"

#include "common/net/AppConfig.h"
#include "platform/core/time/FrameClock.h"

#include <QRegularExpression>

using R = KTRoomReaction;

namespace {

// Adds nothing to RoomFixture, so each test starts with a fresh fixture and its own fake server.
class KTRoomConnectionTest : public RoomFixture {};

TEST_F(KTRoomConnectionTest, LogsInOnEveryConnectWithPrettyBinaryFrames)
{
    FakeRoomScreen screen;
    auto* c = open(&screen);
    ASSERT_TRUE(waitFor([&] { return screen.reactions().contains(R::Admitted); }));
    EXPECT_EQ(c->webcastid(), QJsonValue("w-77"));

    ASSERT_EQ(logins(), 1);
    const auto first = server.framesOfType("login")[0];
    EXPECT_TRUE(first.binary);
    // The bytes on the wire must equal the indented rendering of the same object, so a compact
    // encoding would fail here even with the right keys.
    EXPECT_EQ(first.data, QJsonDocument(first.object).toJson(QJsonDocument::Indented));
    // Pins the four-space indent and the key order in the actual bytes, which the object
    // comparison below cannot see.
    EXPECT_TRUE(first.data.contains("\n    \"accesstoken\": \"tok-viewer\""));
    EXPECT_EQ(first.object, (QJsonObject{{"type", "login"}, {"accesstoken", "tok-viewer"}, {"roomid", "r1"}}));

    // A reconnect logs in again; its admitting reply starts nothing and the
    // broadcast id stays the first one.
    server.setRoom("r1", {"tok-host", true, QJsonValue("w-other")});
    // The room is reconfigured first, so if the second admission were taken, the new id "w-other"
    // would show up in webcastid.
    server.dropAll();
    ASSERT_TRUE(waitFor([&] { return screen.disconnects.size() == 1; }));
    // Two seconds is the automatic reconnect delay that the reconnect test measures exactly.
    kit::Clock::advance(2.0);
    ASSERT_TRUE(waitFor([&] { return logins() == 2 && screen.connects == 2; }));
    settle();
    // The admitted flag survives the drop, so the second login reply, a code "4" with admitted
    // true, decides to None as in the table test.
    EXPECT_EQ(screen.reactions().count(R::Admitted), 1);
    EXPECT_EQ(c->webcastid(), QJsonValue("w-77"));
    EXPECT_TRUE(c->wedSocketStatus());
    // Every client frame, including the second login, goes out as binary.
    for (const auto& f : server.frames())
        EXPECT_TRUE(f.binary);
}

TEST_F(KTRoomConnectionTest, AnswersEachPingOnceAndSendsNoneOnItsOwn)
{
    FakeRoomScreen screen;
    open(&screen);
    ASSERT_TRUE(waitFor([&] { return screen.reactions().contains(R::Admitted); }));
    // Two minutes with no server pings still produce no client ping of its own.
    kit::Clock::advance(120.0);
    settle();
    // The one ping is the answer to the fence's own.
    EXPECT_EQ(server.framesOfType("ping").size(), 1);

    server.sendJson(-1, {{"type", "ping"}});
    server.sendJson(-1, {{"type", "ping"}, {"person", "0"}});
    // Three pings are the earlier fence answer plus one answer to each server ping, even the one
    // carrying person "0"; the settle that follows adds the fourth.
    ASSERT_TRUE(waitFor([&] { return server.framesOfType("ping").size() == 3; }));
    settle();
    const auto pings = server.framesOfType("ping");
    ASSERT_EQ(pings.size(), 4); // the two, and the two fences' answers
    for (const auto& p : pings) {
        EXPECT_TRUE(p.binary);
        // Answers carry only the type and never echo a person field.
        EXPECT_EQ(p.object, (QJsonObject{{"type", "ping"}}));
    }
    // Pings are answered without reaching the screen.
    EXPECT_EQ(screen.messages.size(), 1); // only the admission
}

TEST(KTRoomMessageReading, CodeIsReadAsAnInteger)
{
    struct Case {
        const char* json;
        qint64 code;
        bool text11;
    } cases[] = {
        {R"({"type":"gifts","code":"11"})", 11, true},
        {R"({"type":"gifts","code":11})", 11, false},
        {R"({"type":"gifts","code":"3"})", 3, false},
        {R"({"type":"gifts"})", 0, false},
        {R"({"type":"gifts","code":"abc"})", 0, false},
        {R"({"type":"gifts","code":null})", 0, false},
        {R"({"type":"gifts","code":" 7"})", 7, false},
    };
    for (const auto& c : cases) {
        KTRoomMessage m;
        // Every case carries a string type, so parsing succeeds whatever the code holds.
        ASSERT_TRUE(KTRoomConnection::parse(QString::fromUtf8(c.json), &m)) << c.json;
        // Only a string or a number becomes the integer: the string "11" and the number 11 both
        // give 11, while a missing, non-numeric or null code gives 0; a leading space is
        // tolerated, so " 7" gives 7.
        EXPECT_EQ(m.code, c.code) << c.json;
        // codeIsText11 is set only for the string "11", which is what later separates the two
        // gifts rows in the table below.
        EXPECT_EQ(m.codeIsText11, c.text11) << c.json;
    }
}

TEST(KTRoomMessageReading, ReactionsFollowTypeCodeAndSide)
{
    struct Case {
        const char* json;
        KTRoomRole role;
        bool admitted;
        R reaction;
        const char* text;
    } cases[] = {
        {R"({"type":"login","code":"4"})", KTRoomRole::Viewer, false, R::Admitted, ""},
        {R"({"type":"login","code":"0"})", KTRoomRole::Viewer, false, R::Admitted, ""},
        {R"({"type":"login","code":"4"})", KTRoomRole::Viewer, true, R::None, ""},
        {R"({"type":"login","code":"44"})", KTRoomRole::Viewer, false, R::NoAnchor, ""},
        {R"({"type":"login","code":"11"})", KTRoomRole::Viewer, true, R::Audience, ""},
        {R"({"type":"login","code":"0"})", KTRoomRole::Broadcaster, false, R::None, ""},
        {R"({"type":"login","code":"4"})", KTRoomRole::Broadcaster, false, R::Admitted, ""},
        {R"({"type":"login","code":"44"})", KTRoomRole::Broadcaster, false, R::LoginRefused, ""},
        {R"({"type":"login","code":"1"})", KTRoomRole::Broadcaster, true, R::RoomLost, ""},
        {R"({"type":"chat"})", KTRoomRole::Viewer, true, R::ErrorMessage, "游客不能发言，请登录"},
        {R"({"type":"chat","code":"0","cy":"敏感词语"})", KTRoomRole::Viewer, true, R::ErrorMessage, "请勿输入敏感词语"},
        {R"({"type":"chat","code":"2"})", KTRoomRole::Broadcaster, true, R::ErrorMessage, "发送失败，数据异常"},
        {R"({"type":"chat","code":"11"})", KTRoomRole::Viewer, true, R::ChatLine, ""},
        {R"({"type":"gifts","code":"11"})", KTRoomRole::Viewer, true, R::GiftReceived, ""},
        {R"({"type":"gifts","code":11})", KTRoomRole::Viewer, true, R::None, ""},
        {R"({"type":"gifts","code":"3"})", KTRoomRole::Viewer, true, R::Alert, "亲！你的钻石不够了哟，请及时购买。"},
        {R"({"type":"gifts","code":"3"})", KTRoomRole::Broadcaster, true, R::None, ""},
        {R"({"type":"sendredpacket","code":"5"})", KTRoomRole::Viewer, true, R::Alert, "个人账户余额不足"},
        {R"({"type":"sendredpacket","code":"4"})", KTRoomRole::Broadcaster, true, R::None, ""},
        {R"({"type":"getredpacket","code":"7"})", KTRoomRole::Viewer, true, R::RedPacketGrabRefused, "您已经抢过一次红包!"},
        {R"({"type":"getredpacket","code":"7"})", KTRoomRole::Broadcaster, true, R::RedPacketGrabRefused, "您已经抢过一次红包!"},
        {R"({"type":"getredpacket","code":"0"})", KTRoomRole::Broadcaster, true, R::RedPacketGrabRefused, "游客不能参与抢红包，赶快注册登录吧！"},
        {R"({"type":"getredpacket","code":"2"})", KTRoomRole::Viewer, true, R::RedPacketGrabRefused, "数据异常"},
        {R"({"type":"getredpacket","code":"4"})", KTRoomRole::Viewer, true, R::RedPacketGrabRefused, "红包失效!"},
        {R"({"type":"getredpacket","code":"3"})", KTRoomRole::Broadcaster, true, R::RedPacketMissed, ""},
        {R"({"type":"redpacketdetail","code":"0"})", KTRoomRole::Viewer, true, R::ErrorMessage, "当前为游客状态"},
        {R"({"type":"zhuboout"})", KTRoomRole::Viewer, true, R::BroadcastEnded, ""},
        {R"({"type":"zhuboout"})", KTRoomRole::Broadcaster, true, R::None, ""},
        {R"({"type":"close","person":"3"})", KTRoomRole::Broadcaster, true, R::CloseAnswered, ""},
        {R"({"type":"Heart"})", KTRoomRole::Viewer, true, R::None, ""},
    };
    for (const auto& c : cases) {
        KTRoomMessage m;
        ASSERT_TRUE(KTRoomConnection::parse(QString::fromUtf8(c.json), &m));
        // decide reads the role and the admitted flag and writes both the reaction and any prompt
        // text into the message.
        KTRoomConnection::decide(c.role, c.admitted, &m);
        // Worked rows: login "0" admits a viewer but gives None for a broadcaster, and "44" is
        // NoAnchor for a viewer but LoginRefused for a broadcaster. Gifts with the number 11 gives
        // None because only text "11" counts, and gifts "3" alerts only the viewer.
        EXPECT_EQ(int(m.reaction), int(c.reaction)) << c.json << " role " << int(c.role);
        // Reactions without a prompt must leave the text empty.
        EXPECT_EQ(m.text, QString::fromUtf8(c.text)) << c.json;
    }
}

TEST_F(KTRoomConnectionTest, WebcastidGoesBackAsTheJsonTypeItCameIn)
{
    // One string id and one numeric id, each run against a fresh connection.
    for (const QJsonValue& id : {QJsonValue("w-77"), QJsonValue(9001)}) {
        server.setRoom("r1", {"tok-host", true, id});
        // Cleared so that index 0 of each frame type belongs to this round.
        server.clearFrames();
        FakeRoomScreen screen;
        auto* c = open(&screen);
        ASSERT_TRUE(waitFor([&] { return screen.reactions().contains(R::Admitted); }));
        EXPECT_EQ(c->webcastid(), id);
        ASSERT_TRUE(c->sendChat("大家好"));
        ASSERT_TRUE(c->sendGifts("r1", "101", "2", "鲜花"));
        // Chat is sent before gifts on the same socket, so once the gifts frame has arrived the
        // chat frame has too.
        ASSERT_TRUE(waitFor([&] { return server.framesOfType("gifts").size() == 1; }));
        const QJsonObject chat = server.framesOfType("chat")[0].object;
        EXPECT_EQ(chat.value("webcastid"), id);
        EXPECT_EQ(chat.value("webcastid").type(), id.type());
        // Exact equality also rules out extra keys; webadress is always "2" here.
        EXPECT_EQ(chat, (QJsonObject{{"type", "chat"}, {"content", "大家好"}, {"webadress", "2"}, {"webcastid", id}}));
        // touserid is the first argument; webcastkey and xznum are fixed at "1".
        EXPECT_EQ(server.framesOfType("gifts")[0].object,
                  (QJsonObject{{"type", "gifts"}, {"touserid", "r1"}, {"webcastid", id}, {"webcastkey", "1"},
                               {"giftid", "101"}, {"giftprice", "2"}, {"giftname", "鲜花"}, {"xznum", "1"}}));
        // The relayed line comes back to its sender with code "11".
        ASSERT_TRUE(waitFor([&] { return screen.reactions().contains(R::ChatLine); }));
    }
}

TEST_F(KTRoomConnectionTest, GarbageFramesChangeNothing)
{
    FakeRoomScreen screen;
    auto* c = open(&screen);
    ASSERT_TRUE(waitFor([&] { return screen.reactions().contains(R::Admitted); }));
    settle();
    // Cleared so that any person counted from the frames below would show.
    screen.audience.clear();
    const int framesBefore = framesBesidesPings();
    // Non-JSON text, non-object JSON, a missing type, a non-string type and an empty type must all
    // be dropped without a message.
    for (const char* g : {"not json", "[1,2]", "\"heart\"", "42", "{\"code\":\"11\"}", "{\"type\":5}", "{\"type\":\"\"}"})
        server.sendText(-1, g);
    // Only one Heart arrives and person 5 is never counted, so this binary frame is not read; the
    // Heart comes from the JSON frame on the next line.
    server.sendBinary(-1, "{\"type\":\"heart\",\"person\":\"5\"}");
    server.sendJson(-1, {{"type", "heart"}});
    ASSERT_TRUE(waitFor([&] { return screen.messages.size() == 2; }));
    settle();
    EXPECT_EQ(screen.reactions(), (QList<R>{R::Admitted, R::Heart}));
    EXPECT_TRUE(screen.audience.isEmpty());
    // No frame besides pings is sent in response to the junk.
    EXPECT_EQ(framesBesidesPings(), framesBefore);
    // Bad input neither closes the socket nor triggers a reconnect.
    EXPECT_EQ(c->socket()->state(), kit::WebSocketClient::State::Open);
    EXPECT_TRUE(screen.disconnects.isEmpty());
}

TEST_F(KTRoomConnectionTest, ViewerCountsPersonOnEveryMessageBroadcasterOnlyOnLogin)
{
    FakeRoomScreen viewer, host;
    open(&viewer);
    open(&host, KTRoomRole::Broadcaster, "tok-host");
    ASSERT_TRUE(waitFor([&] {
        return viewer.reactions().contains(R::Admitted) && host.reactions().contains(R::Admitted);
    }));
    viewer.audience.clear();
    host.audience.clear();
    server.sendJson(-1, {{"type", "heart"}, {"person", "12"}});
    server.sendJson(-1, {{"type", "heart"}, {"person", "0"}});
    // A numeric person is still counted, as the text "7".
    server.sendJson(-1, {{"type", "heart"}, {"person", 7}});
    server.sendJson(-1, {{"type", "heart"}});
    ASSERT_TRUE(waitFor([&] { return viewer.reactions().count(R::Heart) == 4 && host.reactions().count(R::Heart) == 4; }));
    // Person "0" and an absent person add nothing to the viewer's list.
    EXPECT_EQ(viewer.audience, (QStringList{"12", "7"}));
    // The broadcaster takes the audience only from its login reply, so hearts never touch it.
    EXPECT_TRUE(host.audience.isEmpty());
}

TEST_F(KTRoomConnectionTest, ThreeAutomaticReconnectsTwoSecondsApartThenTheAlert)
{
    FakeRoomScreen screen;
    auto* c = open(&screen);
    ASSERT_TRUE(waitFor([&] { return logins() == 1; }));
    for (int n = 1; n <= 3; ++n) {
        server.dropAll();
        ASSERT_TRUE(waitFor([&] { return screen.disconnects.size() == n; }));
        // Right after each drop a reconnect timer is armed.
        EXPECT_TRUE(c->isReconnectPending());
        // At 1.9 s nothing has happened; the next 0.1 s reaches the two-second mark and the login
        // follows.
        kit::Clock::advance(1.9);
        settle();
        EXPECT_EQ(logins(), n) << "reconnected early, drop " << n;
        kit::Clock::advance(0.1);
        ASSERT_TRUE(waitFor([&] { return logins() == n + 1; })) << "drop " << n;
        // reconnectWebSocket counts automatic reconnects, so it equals n after the nth.
        EXPECT_EQ(c->reconnectWebSocket(), n);
    }
    EXPECT_TRUE(screen.alerts.isEmpty());

    // The fourth drop finds the count at 3, so no timer is armed and the alert appears instead.
    server.dropAll();
    ASSERT_TRUE(waitFor([&] { return screen.alerts.size() == 1; }));
    EXPECT_FALSE(c->isReconnectPending());
    const KTRoomAlert& a = screen.alerts[0];
    EXPECT_EQ(a.title, "温馨提示");
    EXPECT_EQ(a.message, "当前网络状态不稳定");
    ASSERT_EQ(a.actions.size(), 2);
    // Leaving in the cancel place (left), trying again on the right, as in
    // the player's question.
    EXPECT_EQ(a.actions[0].title, "退出直播间");
    EXPECT_EQ(a.actions[0].style, KTRoomAlert::Style::Cancel);
    EXPECT_EQ(a.actions[1].title, "尝试重新连接");
    EXPECT_EQ(a.actions[1].style, KTRoomAlert::Style::Default);
    // While the alert is unanswered, no amount of time reconnects.
    kit::Clock::advance(10.0);
    settle();
    EXPECT_EQ(logins(), 4);

    // "尝试重新连接" connects at once; the next drop asks again.
    c->answerReconnectAlert(KTRoomAlert::Choice::Retry);
    // Retry connects at once, with no clock advance.
    ASSERT_TRUE(waitFor([&] { return logins() == 5; }));
    // Retry does not reset the count, so the very next drop goes straight to the alert again.
    EXPECT_EQ(c->reconnectWebSocket(), 3);
    server.dropAll();
    ASSERT_TRUE(waitFor([&] { return screen.alerts.size() == 2; }));

    // "退出直播间" closes for good and tells the screen to leave.
    c->answerReconnectAlert(KTRoomAlert::Choice::Leave);
    EXPECT_EQ(screen.leaves, 1);
    kit::Clock::advance(10.0);
    settle();
    // After Leave, no timer or retry logs in again.
    EXPECT_EQ(logins(), 5);
}

TEST_F(KTRoomConnectionTest, ClosesOnPurposeDoNotReconnect)
{
    FakeRoomScreen leaving, ended, host;
    auto* l = open(&leaving);
    // A second viewer with its own token, the one that will hear the broadcast end.
    open(&ended, KTRoomRole::Viewer, "tok-guest");
    auto* h = open(&host, KTRoomRole::Broadcaster, "tok-host");
    ASSERT_TRUE(waitFor([&] {
        return leaving.reactions().contains(R::Admitted) && ended.reactions().contains(R::Admitted)
            && host.reactions().contains(R::Admitted);
    }));

    // Leaving the room.
    l->close();
    // A deliberate close reports an empty error string.
    ASSERT_TRUE(waitFor([&] { return leaving.disconnects.size() == 1; }));
    EXPECT_EQ(leaving.disconnects[0], "");

    // The host ends: the host hears "close", the viewer "zhuboout"; both
    // connections close and stay closed.
    ASSERT_TRUE(h->sendClose("r1"));
    ASSERT_TRUE(waitFor([&] {
        return host.reactions().contains(R::CloseAnswered) && ended.reactions().contains(R::BroadcastEnded);
    }));
    KTRoomMessage answer;
    for (const auto& m : host.messages)
        if (m.reaction == R::CloseAnswered)
            answer = m;
    // The answer keeps the server's raw fields in body, so person can be read from it.
    EXPECT_EQ(answer.body.value("person"), QJsonValue("2"));
    ASSERT_TRUE(waitFor([&] { return ended.disconnects.size() == 1 && host.disconnects.size() == 1; }));
    // Both the closing host and the viewer who heard the end close their sockets on their own.
    EXPECT_TRUE(waitFor([&] { return server.openConnectionCount() == 0; }));

    kit::Clock::advance(10.0);
    settle();
    // Still only the three initial logins, so no close started a reconnect.
    EXPECT_EQ(logins(), 3);
    EXPECT_EQ(server.openConnectionCount(), 0);
    for (auto* s : {&leaving, &ended, &host})
        EXPECT_TRUE(s->alerts.isEmpty());
    // A deliberate close is not counted as an automatic reconnect.
    EXPECT_EQ(l->reconnectWebSocket(), 0);
}

TEST_F(KTRoomConnectionTest, AScreenThatGoesLeavesNoSocketBehind)
{
    // Owned connection: it goes with the screen.
    auto screen = std::make_unique<FakeRoomScreen>();
    open(screen.get());
    // A connection the screen does not own: nobody to listen, no reconnect.
    auto* loose = new FakeRoomScreen;
    // Made directly rather than through open, so the screen does not own it.
    auto unowned = std::make_unique<KTRoomConnection>(KTRoomRole::Viewer, "tok-viewer", "r1", server.url());
    unowned->setDelegate(loose);
    unowned->connectToRoom();
    watch(unowned.get());
    // One login from each connection.
    ASSERT_TRUE(waitFor([&] { return logins() == 2; }));

    server.dropAll();
    ASSERT_TRUE(waitFor([&] { return screen->disconnects.size() == 1 && loose->disconnects.size() == 1; }));
    // The unowned connection armed its timer on the drop.
    ASSERT_TRUE(unowned->isReconnectPending());
    // Destroying the screen takes its owned connection with it.
    screen.reset();
    delete loose;
    // Well past the two-second delay, so any armed timer would have fired.
    kit::Clock::advance(5.0);
    settle();
    // Neither connection logged in again after its delegate went away.
    EXPECT_EQ(logins(), 2);
    EXPECT_EQ(server.openConnectionCount(), 0);
    // The unowned object is still alive but its socket stays closed.
    EXPECT_EQ(unowned->socket()->state(), kit::WebSocketClient::State::Closed);
}

TEST_F(KTRoomConnectionTest, DropBeforeTheFirstReplyStillAdmitsLater)
{
    // The server drops the connection on the login frame instead of answering it.
    server.dropOn("login", 1);
    FakeRoomScreen screen;
    auto* c = open(&screen);
    ASSERT_TRUE(waitFor([&] { return screen.disconnects.size() == 1; }));
    kit::Clock::advance(2.0);
    // The admitted flag was never set, so the login after the reconnect still produces the
    // admission.
    ASSERT_TRUE(waitFor([&] { return screen.reactions().contains(R::Admitted); }));
    EXPECT_EQ(c->webcastid(), QJsonValue("w-77"));
    EXPECT_TRUE(c->wedSocketStatus());
}

TEST_F(KTRoomConnectionTest, NothingIsWrittenWhileDownOrWithoutABroadcastId)
{
    // The login goes unanswered, so the socket opens but no broadcast id ever arrives.
    server.ignore("login", 1);
    FakeRoomScreen screen;
    auto* c = open(&screen);
    // Writes fail while the socket is not yet open.
    EXPECT_FALSE(c->sendHeart()); // not connected yet
    ASSERT_TRUE(waitFor([&] { return logins() == 1; }));
    // Connected but not admitted: no broadcast id to send with.
    EXPECT_FALSE(c->sendChat("hi"));
    EXPECT_FALSE(c->sendRedPacket("10", "2"));
    EXPECT_FALSE(c->sendClose("r1"));
    // A heart needs only an open socket.
    EXPECT_TRUE(c->sendHeart());
    ASSERT_TRUE(waitFor([&] { return server.framesOfType("heart").size() == 1; }));
    EXPECT_TRUE(server.framesOfType("chat").isEmpty());

    c->close();
    ASSERT_TRUE(waitFor([&] { return screen.disconnects.size() == 1; }));
    // After a deliberate close, writes fail again.
    EXPECT_FALSE(c->sendHeart());
}

TEST(KTRoomConnectionUrl, ComesFromTheConfiguration)
{
    // Reloads with no overrides, so the URL reflects the default configuration.
    AppConfig::reload();
    QUrl u = KTRoomConnection::roomServerUrl();
    EXPECT_EQ(u.scheme(), "ws");
    EXPECT_EQ(u.port(), 7272);
    EXPECT_EQ(u.path(), "");
    EXPECT_EQ(u.host(), AppConfig::roomHost());

    // Environment variables override the configured host and port on the next reload.
    qputenv("VELTORA_ROOM_HOST", "127.0.0.1");
    qputenv("VELTORA_ROOM_PORT", "9345");
    AppConfig::reload();
    // The URL has no trailing slash or path.
    EXPECT_EQ(KTRoomConnection::roomServerUrl().toString(), "ws://127.0.0.1:9345");
    // Cleared and reloaded so later tests see the defaults again.
    qunsetenv("VELTORA_ROOM_HOST");
    qunsetenv("VELTORA_ROOM_PORT");
    AppConfig::reload();
}

} // namespace

// ---- room traffic, applied once a frame -------------------------------------------

namespace {

// Records, in one list, what the screen hears and at which frame.
class SequenceScreen : public FakeRoomScreen {
public:
    // One ordered list, so tests can check where the drop falls among the chat lines.
    QStringList events;   // "chat <content>", "drop", "connect"
    QList<quint64> frames; // the frame each chat line came in
    // -1 never matches, because the count is at least 1 when compared.
    int deleteConnectionAt = -1;
    KTRoomConnection* connection = nullptr;

    void roomConnectionDidReceiveMessage(KTRoomConnection* c, const KTRoomMessage& m) override
    {
        FakeRoomScreen::roomConnectionDidReceiveMessage(c, m);
        if (m.reaction != KTRoomReaction::ChatLine)
            return;
        events << "chat " + m.body.value("content").toString();
        frames << kit::FrameClock::frameCount();
        // Deletes the connection from inside its own delivery callback once the nth chat line has
        // arrived.
        if (int(frames.size()) == deleteConnectionAt)
            delete connection;
    }
    void roomConnectionDidConnect(KTRoomConnection* c) override
    {
        FakeRoomScreen::roomConnectionDidConnect(c);
        events << "connect";
    }
    void roomConnectionDidDisconnect(KTRoomConnection* c, const QString& e) override
    {
        FakeRoomScreen::roomConnectionDidDisconnect(c, e);
        events << "drop";
    }
    // Strips the five-character "chat " prefix to leave each line's content.
    QStringList chats() const
    {
        QStringList out;
        for (const QString& e : events)
            if (e.startsWith("chat "))
                out << e.mid(5);
        return out;
    }
};

class RoomTrafficTest : public RoomFixture {
protected:
    // Restores automatic frames even when a test fails midway.
    void TearDown() override { kit::FrameClock::setManual(false); }

    // Opens and waits for the admission, stepping frames by hand.
    KTRoomConnection* admitted(SequenceScreen* screen)
    {
        // With manual frames, nothing queued reaches the screen until step is called.
        kit::FrameClock::setManual(true);
        auto* c = open(screen);
        screen->connection = c;
        EXPECT_TRUE(waitFor([&] {
            // Each poll steps a frame, so the admission reply can be delivered.
            kit::FrameClock::step();
            return screen->reactions().contains(KTRoomReaction::Admitted);
        }));
        return c;
    }
    void sendLines(int from, int to)
    {
        for (int i = from; i < to; ++i)
            server.sendJson(-1, {{"type", "chat"}, {"code", "11"}, {"nickname", "n"}, {"content", QString::number(i)}});
    }
    static QStringList numbers(int from, int to)
    {
        QStringList out;
        for (int i = from; i < to; ++i)
            out << QString::number(i);
        return out;
    }
};

TEST_F(RoomTrafficTest, WhatArrivesWithinOneFrameIsAppliedTogetherAtTheNextFrame)
{
    SequenceScreen screen;
    KTRoomConnection* c = admitted(&screen);
    sendLines(0, 40);
    server.sendJson(-1, {{"type", "heart"}});
    // 40 chat lines plus one heart, read in but not yet applied.
    ASSERT_TRUE(waitFor([&] { return c->queuedCount() == 41; }));
    EXPECT_TRUE(screen.chats().isEmpty()) << "applied before the frame";

    const quint64 frame = kit::FrameClock::frameCount();
    kit::FrameClock::step();
    EXPECT_EQ(screen.chats(), numbers(0, 40));
    // All 40 lines arrive within the single frame after the step.
    EXPECT_EQ(screen.frames, QList<quint64>(40, frame + 1));
    EXPECT_EQ(screen.reactions().last(), KTRoomReaction::Heart);
    EXPECT_EQ(c->queuedCount(), 0);
    // An empty queue means a second step repeats nothing.
    kit::FrameClock::step();
    EXPECT_EQ(screen.chats().size(), 40) << "applied twice";
}

TEST_F(RoomTrafficTest, AFloodIsTakenWholeInOrderOnAutomaticFrames)
{
    SequenceScreen screen;
    admitted(&screen);
    // Back to automatic frames, so the flood drains without manual steps.
    kit::FrameClock::setManual(false);
    sendLines(0, 3000);
    ASSERT_TRUE(waitFor([&] { return screen.chats().size() >= 3000; }));
    settle();
    // Exact equality proves that all 3000 lines arrived, in order and with no duplicates.
    EXPECT_EQ(screen.chats(), numbers(0, 3000));
}

// Lines read in before a drop reach the screen before the drop, once; after
// the automatic reconnect the room's new lines follow them.
TEST_F(RoomTrafficTest, NothingIsLostOrDoubledAcrossAReconnect)
{
    SequenceScreen screen;
    KTRoomConnection* c = admitted(&screen);
    sendLines(0, 20);
    // All 20 lines are queued before the drop, none yet applied.
    ASSERT_TRUE(waitFor([&] { return c->queuedCount() == 20; }));
    server.dropAll();
    ASSERT_TRUE(waitFor([&] { return screen.disconnects.size() == 1; }));
    // Even without a step, the queued lines are flushed ahead of the disconnect notice;
    // replaceInStrings with "^" prefixes each number with "chat ".
    EXPECT_EQ(screen.events.mid(screen.events.indexOf("chat 0")),
              numbers(0, 20).replaceInStrings(QRegularExpression("^"), "chat ") << "drop");

    kit::Clock::advance(2.0);
    // The automatic reconnect after two seconds.
    ASSERT_TRUE(waitFor([&] { return screen.connects == 2 && server.openConnectionCount() == 1; }));
    // Stepping until the second login has been sent and the queue is empty, so its reply has been
    // handled.
    ASSERT_TRUE(waitFor([&] {
        kit::FrameClock::step();
        return server.framesOfType("login").size() == 2 && c->queuedCount() == 0;
    }));
    sendLines(20, 40);
    ASSERT_TRUE(waitFor([&] {
        kit::FrameClock::step();
        return screen.chats().size() >= 40;
    }));
    settle();
    // One more step applies anything still queued before the exact comparison.
    kit::FrameClock::step();
    EXPECT_EQ(screen.chats(), numbers(0, 40));
}

// A screen that lets its connection go while hearing of a line hears no more
// of that frame's lines, and nothing runs on the connection afterwards.
TEST_F(RoomTrafficTest, AConnectionDeletedDuringAFrameStopsThere)
{
    SequenceScreen screen;
    // QPointer turns null when the connection is deleted, so the test can observe the deletion.
    QPointer<KTRoomConnection> c = admitted(&screen);
    screen.deleteConnectionAt = 3;
    sendLines(0, 10);
    ASSERT_TRUE(waitFor([&] { return c && c->queuedCount() == 10; }));
    kit::FrameClock::step();
    // The third line's callback deleted the connection during the step.
    EXPECT_TRUE(c.isNull());
    EXPECT_EQ(screen.chats(), numbers(0, 3));
    kit::FrameClock::step();
    // Later frames deliver nothing either, since the queue went with the connection.
    EXPECT_EQ(screen.chats(), numbers(0, 3));
}

} // namespace
