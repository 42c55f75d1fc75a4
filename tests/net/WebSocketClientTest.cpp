#include "platform/core/time/Clock.h"
#include "platform/net/WebSocketClient.h"
#include "standin/RoomServer.h"
#include "tests/support/TestSupport.h"

#include <QTcpServer>
#include <gtest/gtest.h>
#include <future>
#include <memory>

using testing_support::waitUntil;

namespace {

class Recorder : public QObject, public kit::WebSocketListener {
public:
    int connects = 0;
    QStringList disconnects; // the error of each report
    QStringList texts;
    void webSocketDidConnect(kit::WebSocketClient*) override { ++connects; }
    void webSocketDidDisconnect(kit::WebSocketClient*, const QString& error) override { disconnects << error; }
    void webSocketDidReceiveText(kit::WebSocketClient*, const QString& text) override { texts << text; }
};

// Holds the process's TLS set-up on its thread until released.
class HeldTlsSetUp {
public:
    HeldTlsSetUp()
    {
        kit::WebSocketClient::setPrepareGate([held = released_] { held.wait(); });
    }
    ~HeldTlsSetUp()
    {
        release();
        kit::WebSocketClient::setPrepareGate(nullptr);
    }
    void release()
    {
        if (!done_)
            release_.set_value();
        done_ = true;
    }

private:
    std::promise<void> release_;
    std::shared_future<void> released_ = release_.get_future().share();
    bool done_ = false;
};

class WebSocketClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.setPingInterval(0);
        ASSERT_TRUE(server.listen());
        client = std::make_unique<kit::WebSocketClient>(server.url(), QStringList{"chat", "superchat"});
        client->setListener(&listener);
    }
    bool open()
    {
        client->connectToServer();
        return waitUntil([&] { return listener.connects > 0 && server.openConnectionCount() == 1; });
    }

    RoomServer server;
    Recorder listener;
    std::unique_ptr<kit::WebSocketClient> client;
};

// A connect made before the TLS set-up has ended makes no socket until it has
// (making one would set TLS up on the main thread, or wait there for the
// set-up's thread): it is Connecting meanwhile and opens once the set-up
// ends. A later connect, a disconnect or the client's deletion while it
// waits drops the waiting attempt: only the disconnect reports, normally.
TEST_F(WebSocketClientTest, AConnectWaitsForTheTlsSetUpWithoutHoldingTheMainThread)
{
    if (kit::WebSocketClient::prepared())
        GTEST_SKIP() << "an earlier test of this process set TLS up";
    HeldTlsSetUp held;
    int opened = 0;
    QObject::connect(&server, &RoomServer::connectionOpened, [&] { ++opened; });

    Recorder stoppedListener, deletedListener;
    kit::WebSocketClient stopped(server.url(), {"chat"});
    stopped.setListener(&stoppedListener);
    auto deleted = std::make_unique<kit::WebSocketClient>(server.url(), QStringList{"chat"});
    deleted->setListener(&deletedListener);
    client->connectToServer();
    client->connectToServer(); // drops the first waiting attempt
    stopped.connectToServer();
    deleted->connectToServer();
    ASSERT_TRUE(testing_support::mainQueueFence());
    EXPECT_FALSE(kit::WebSocketClient::prepared());
    EXPECT_EQ(client->state(), kit::WebSocketClient::State::Connecting);
    EXPECT_EQ(stopped.state(), kit::WebSocketClient::State::Connecting);
    EXPECT_FALSE(client->write("{}"));

    stopped.disconnectFromServer();
    deleted.reset();
    ASSERT_TRUE(waitUntil([&] { return stoppedListener.disconnects.size() == 1; }));
    EXPECT_EQ(stoppedListener.disconnects[0], "");
    EXPECT_EQ(stopped.state(), kit::WebSocketClient::State::Closed);

    held.release();
    ASSERT_TRUE(waitUntil([&] { return listener.connects == 1 && opened == 1; }));
    EXPECT_TRUE(kit::WebSocketClient::prepared());
    EXPECT_EQ(client->state(), kit::WebSocketClient::State::Open);
    // A client connected after the set-up opens at once; once it is in, a
    // socket the dropped attempts had made would have come before it.
    kit::WebSocketClient fence(server.url(), {"chat"});
    Recorder fenceListener;
    fence.setListener(&fenceListener);
    fence.connectToServer();
    ASSERT_TRUE(waitUntil([&] { return fenceListener.connects == 1; }));
    ASSERT_TRUE(testing_support::mainQueueFence());
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(listener.connects, 1);
    EXPECT_TRUE(listener.disconnects.isEmpty());
    EXPECT_EQ(stoppedListener.connects, 0);
    EXPECT_EQ(stoppedListener.disconnects.size(), 1);
    EXPECT_EQ(deletedListener.connects + deletedListener.disconnects.size(), 0);
}

// The connect timeout counts from the connect, the wait for the TLS set-up
// included: a set-up that outlasts it fails the attempt once, and its end
// opens nothing.
TEST_F(WebSocketClientTest, TheConnectTimeoutCountsTheWaitForTheTlsSetUp)
{
    if (kit::WebSocketClient::prepared())
        GTEST_SKIP() << "an earlier test of this process set TLS up";
    HeldTlsSetUp held;
    testing_support::VirtualClock clock;
    int opened = 0;
    QObject::connect(&server, &RoomServer::connectionOpened, [&] { ++opened; });
    client->connectToServer();
    kit::Clock::advance(14.9);
    ASSERT_TRUE(testing_support::mainQueueFence());
    EXPECT_TRUE(listener.disconnects.isEmpty());
    kit::Clock::advance(0.2);
    ASSERT_TRUE(waitUntil([&] { return listener.disconnects.size() == 1; }));
    EXPECT_EQ(listener.disconnects[0], "The opening handshake timed out");
    EXPECT_EQ(client->state(), kit::WebSocketClient::State::Closed);

    held.release();
    ASSERT_TRUE(waitUntil([] { return kit::WebSocketClient::prepared(); }));
    ASSERT_TRUE(testing_support::mainQueueFence());
    EXPECT_EQ(client->state(), kit::WebSocketClient::State::Closed);
    EXPECT_EQ(listener.connects, 0);
    EXPECT_EQ(listener.disconnects.size(), 1);
    EXPECT_EQ(opened, 0);
}

TEST_F(WebSocketClientTest, OffersItsSubprotocolsInOrderAndTheServerChoosesChat)
{
    ASSERT_TRUE(open());
    const auto conns = server.connections();
    ASSERT_EQ(conns.size(), 1);
    EXPECT_EQ(QByteArray(conns[0].offeredSubprotocols).replace(" ", ""), QByteArray("chat,superchat"));
    EXPECT_EQ(conns[0].chosenSubprotocol, "chat");
    EXPECT_EQ(client->chosenSubprotocol(), "chat");
    EXPECT_EQ(client->state(), kit::WebSocketClient::State::Open);
}

TEST_F(WebSocketClientTest, WritesOneBinaryFrameAndRefusesWhileClosed)
{
    EXPECT_FALSE(client->write("{}"));
    ASSERT_TRUE(open());
    EXPECT_TRUE(client->write("{\n    \"type\": \"heart\"\n}\n"));
    ASSERT_TRUE(waitUntil([&] { return server.frames().size() == 1; }));
    EXPECT_TRUE(server.frames()[0].binary);
    EXPECT_EQ(server.frames()[0].type(), "heart");
}

TEST_F(WebSocketClientTest, ReportsTextFramesAndSkipsBinaryOnes)
{
    ASSERT_TRUE(open());
    server.sendBinary(-1, "{\"type\":\"heart\"}");
    server.sendText(-1, "{\"type\":\"ping\"}");
    ASSERT_TRUE(waitUntil([&] { return listener.texts.size() == 1; }));
    EXPECT_EQ(listener.texts, QStringList{"{\"type\":\"ping\"}"});
}

// A message over the bound, in one frame or in many, closes the connection
// with an error report (so the owner's reconnect rule runs) and is never
// delivered; smaller messages before it are.
// A burst the socket reads in at once goes over in one report per read:
// every message, in order, each once, and far fewer reports than messages.
TEST_F(WebSocketClientTest, ABurstArrivesWholeAndInOrderInFewReports)
{
    class Batches : public Recorder {
    public:
        QList<int> sizes;
        void webSocketDidReceiveTexts(kit::WebSocketClient* c, const QStringList& batch) override
        {
            sizes << int(batch.size());
            WebSocketListener::webSocketDidReceiveTexts(c, batch);
        }
    } batches;
    client->setListener(&batches);
    QList<int> signalled;
    QObject::connect(client.get(), &kit::WebSocketClient::textsReceived,
                     [&](const QStringList& t) { signalled << int(t.size()); });
    client->connectToServer();
    ASSERT_TRUE(waitUntil([&] { return batches.connects == 1 && server.openConnectionCount() == 1; }));

    constexpr int kBurst = 2000;
    QStringList sent;
    for (int i = 0; i < kBurst; ++i) {
        sent << QString("{\"type\":\"chat\",\"content\":\"line %1\"}").arg(i);
        server.sendText(-1, sent.last().toUtf8());
    }
    ASSERT_TRUE(waitUntil([&] { return batches.texts.size() >= kBurst; }));
    // A last message as a fence: once it is in, nothing of the burst is left.
    sent << "{\"type\":\"end\"}";
    server.sendText(-1, sent.last().toUtf8());
    ASSERT_TRUE(waitUntil([&] { return !batches.texts.isEmpty() && batches.texts.last() == sent.last(); }));
    EXPECT_EQ(batches.texts, sent);
    EXPECT_EQ(signalled, batches.sizes);
    EXPECT_LT(batches.sizes.size(), kBurst / 20) << "one report per message";
    client->setListener(&listener);
}

// A listener that reconnects while a batch is being handed over hears no
// more of the old connection's messages.
TEST_F(WebSocketClientTest, TheRestOfABatchStopsWhenTheListenerReconnects)
{
    class Reconnecting : public Recorder {
    public:
        void webSocketDidReceiveText(kit::WebSocketClient* c, const QString& text) override
        {
            Recorder::webSocketDidReceiveText(c, text);
            if (texts.size() == 3)
                c->connectToServer();
        }
    } r;
    client->setListener(&r);
    client->connectToServer();
    ASSERT_TRUE(waitUntil([&] { return r.connects == 1 && server.openConnectionCount() == 1; }));
    // A fence: this one arrives on its own, so the burst after it starts a batch.
    server.sendText(-1, "{\"n\":0}");
    ASSERT_TRUE(waitUntil([&] { return r.texts.size() == 1; }));
    for (int i = 1; i <= 10; ++i)
        server.sendText(-1, QString("{\"n\":%1}").arg(i).toUtf8());
    ASSERT_TRUE(waitUntil([&] { return r.connects == 2; }));
    // A fence on the new connection: what the old one still held would
    // have come before it.
    server.sendText(-1, "{\"n\":99}");
    ASSERT_TRUE(waitUntil([&] { return !r.texts.isEmpty() && r.texts.last() == "{\"n\":99}"; }));
    EXPECT_EQ(r.texts, (QStringList{"{\"n\":0}", "{\"n\":1}", "{\"n\":2}", "{\"n\":99}"}));
    client->setListener(&listener);
}

TEST_F(WebSocketClientTest, OversizedMessagesCloseTheConnection)
{
    EXPECT_EQ(client->maxIncomingMessageBytes(), kit::WebSocketClient::kDefaultMaxIncomingMessageBytes);
    client->setMaxIncomingMessageBytes(64 * 1024);
    for (const bool fragmented : {false, true}) {
        SCOPED_TRACE(fragmented ? "fragments" : "one frame");
        listener.texts.clear();
        listener.disconnects.clear();
        ASSERT_TRUE(open());
        server.sendText(-1, "{\"type\":\"ping\"}");
        const QByteArray big = "{\"type\":\"chat\",\"m\":\"" + QByteArray(200 * 1024, 'a') + "\"}";
        if (fragmented)
            server.sendTextInFrames(-1, big, 16 * 1024);
        else
            server.sendText(-1, big);
        ASSERT_TRUE(waitUntil([&] { return listener.disconnects.size() == 1; }));
        EXPECT_NE(listener.disconnects[0], "");
        EXPECT_EQ(listener.texts, QStringList{"{\"type\":\"ping\"}"});
        ASSERT_TRUE(waitUntil([&] { return server.openConnectionCount() == 0; }));
        listener.connects = 0;
    }
}

TEST_F(WebSocketClientTest, DisconnectReportsErrorOnlyForFailures)
{
    // Our own close is normal.
    ASSERT_TRUE(open());
    client->disconnectFromServer();
    ASSERT_TRUE(waitUntil([&] { return listener.disconnects.size() == 1; }));
    EXPECT_EQ(listener.disconnects[0], "");
    EXPECT_TRUE(waitUntil([&] { return server.openConnectionCount() == 0; }));

    // The same client connects again; a drop by the server is an error.
    ASSERT_TRUE(waitUntil([&] {
        return listener.connects == 1 && (client->connectToServer(), true);
    }));
    ASSERT_TRUE(waitUntil([&] { return listener.connects == 2 && server.openConnectionCount() == 1; }));
    server.dropAll();
    ASSERT_TRUE(waitUntil([&] { return listener.disconnects.size() == 2; }));
    EXPECT_NE(listener.disconnects[1], "");
}

TEST_F(WebSocketClientTest, FailedConnectIsOneDisconnectWithAnError)
{
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    QUrl url = server.url();
    url.setPort(probe.serverPort());
    probe.close();
    kit::WebSocketClient dead(url, {"chat"});
    Recorder r;
    dead.setListener(&r);
    dead.connectToServer();
    ASSERT_TRUE(waitUntil([&] { return !r.disconnects.isEmpty(); }));
    ASSERT_TRUE(testing_support::mainQueueFence()); // reports already queued have come
    EXPECT_EQ(r.disconnects.size(), 1);
    EXPECT_NE(r.disconnects[0], "");
    EXPECT_EQ(r.connects, 0);
}

TEST_F(WebSocketClientTest, ListenerThatHasGoneHearsNothing)
{
    auto gone = std::make_unique<Recorder>();
    client->setListener(gone.get());
    int signalled = 0;
    QObject::connect(client.get(), &kit::WebSocketClient::connected, [&] { ++signalled; });
    gone.reset();
    client->connectToServer();
    ASSERT_TRUE(waitUntil([&] { return signalled == 1; }));
    EXPECT_EQ(client->listener(), nullptr);
}

TEST_F(WebSocketClientTest, DestroyingTheClientClosesItsSocket)
{
    ASSERT_TRUE(open());
    client.reset();
    EXPECT_TRUE(waitUntil([&] { return server.openConnectionCount() == 0; }));
}

} // namespace
