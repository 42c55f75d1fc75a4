#include "platform/core/time/Clock.h"
#include "platform/core/data/Json.h"
#include "platform/net/HttpClient.h"
#include "standin/Standin.h"
#include "standin/UserApi.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QMutex>
#include <QTcpSocket>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

using standin::HttpReply;
using standin::HttpRequest;
using standin::ScriptedReply;
using testing_support::waitUntil;

namespace {

class StandinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        server.api().route("Api/Test/hello", [](const HttpRequest& r) {
            return HttpReply::envelope(200, QJsonObject{{"name", r.param("name")}});
        });
    }

    // A GET through the HTTP client that accepts any content type; answers
    // the reply body, or "error <kind> <status>".
    QString fetch(const QString& path)
    {
        kit::HttpClient client;
        client.setAcceptedContentTypes({});
        std::optional<QString> answer;
        client.GET(server.api().url(path), {{"name", "x"}}, nullptr,
                   [&](const QJsonValue& v) { answer = QString::fromUtf8(kit::Json::compact(v)); },
                   [&](const kit::HttpError& e) {
                       answer = QStringLiteral("error %1 %2").arg(kit::HttpError::kindName(e.kind)).arg(e.httpStatus);
                   },
                   &scope);
        EXPECT_TRUE(waitUntil([&] { return answer.has_value(); }, 10));
        return answer.value_or(QString());
    }

    // The raw reply of the server to raw request bytes.
    QByteArray exchange(const QList<QByteArray>& pieces)
    {
        QTcpSocket socket;
        socket.connectToHost(server.api().host(), server.api().port());
        EXPECT_TRUE(socket.waitForConnected(5000));
        for (const QByteArray& piece : pieces) {
            socket.write(piece);
            EXPECT_TRUE(socket.waitForBytesWritten(5000));
            QCoreApplication::processEvents(); // the server reads this piece alone
        }
        QByteArray reply;
        waitUntil([&] {
            reply += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        }, 5);
        return reply + socket.readAll();
    }

    standin::Standin server;
    QObject scope;
};

TEST_F(StandinTest, ScriptsApplyInOrderThenTheRouteAnswersAgain)
{
    const QString normal = R"({"code":200,"result":{"name":"x"}})";
    server.api().script("Api/Test/hello", ScriptedReply::raw(200, "text/plain", R"({"code":300})"), 2);
    ScriptedReply statusOnly;
    statusOnly.status = 503;
    server.api().script("Api/Test/hello/", statusOnly);
    ScriptedReply typeOnly;
    typeOnly.contentType = QByteArray("text/html");
    server.api().script("/Api/Test/hello", typeOnly);

    EXPECT_EQ(fetch("Api/Test/hello"), R"({"code":300})");
    EXPECT_EQ(fetch("Api/Test/hello"), R"({"code":300})");
    EXPECT_EQ(fetch("Api/Test/hello"), "error status 503");
    EXPECT_EQ(fetch("Api/Test/hello/"), normal); // the route's body under text/html
    EXPECT_EQ(fetch("Api/Test/hello"), normal);
    EXPECT_EQ(fetch("Api/Test/nowhere"), "error status 404");

    server.api().script("Api/Test/hello", ScriptedReply::raw(200, "text/plain", "[1]"), -1);
    EXPECT_EQ(fetch("Api/Test/hello"), "[1]");
    EXPECT_EQ(fetch("Api/Test/hello"), "[1]");
    server.api().clearScripts();
    EXPECT_EQ(fetch("Api/Test/hello"), normal);

    const auto log = server.api().requests("Api/Test/hello");
    ASSERT_EQ(log.size(), 8);
    EXPECT_EQ(log[3].path, "Api/Test/hello");
    EXPECT_EQ(log[3].rawPath, "/Api/Test/hello/");
    EXPECT_FALSE(log[0].header("Host").isEmpty());
    server.api().clearLog();
    EXPECT_TRUE(server.api().requests().isEmpty());
}

TEST_F(StandinTest, DelayHoldsTheReplyBack)
{
    server.api().script("Api/Test/hello", ScriptedReply::delayed(0.4));
    const kit::TimePoint start = kit::Clock::now();
    EXPECT_EQ(fetch("Api/Test/hello"), R"({"code":200,"result":{"name":"x"}})");
    EXPECT_GE(kit::Clock::now() - start, 0.35);
}

TEST_F(StandinTest, RawRequestsAreParsedOrRefusedSafely)
{
    // Headers and body arriving in pieces.
    const QByteArray reply = exchange({"POST /Api/Test/hello HTTP/1.1\r\nHost: x\r\nContent-Type: applic",
                                       "ation/x-www-form-urlencoded\r\nContent-Length: 16\r\n\r\nname=%E4",
                                       "%B8%AD+1"});
    EXPECT_TRUE(reply.startsWith("HTTP/1.1 200 OK\r\n"));
    EXPECT_TRUE(reply.endsWith(QStringLiteral(R"({"code":200,"result":{"name":"中 1"}})").toUtf8()));

    EXPECT_TRUE(exchange({"NONSENSE\r\n\r\n"}).startsWith("HTTP/1.1 400 "));
    EXPECT_TRUE(exchange({"POST / HTTP/1.1\r\nContent-Length: -5\r\n\r\n"}).startsWith("HTTP/1.1 400 "));
    EXPECT_TRUE(exchange({"POST / HTTP/1.1\r\nContent-Length: 999999999999\r\n\r\n"}).startsWith("HTTP/1.1 413 "));
    EXPECT_TRUE(exchange({"GET / HTTP/1.1\r\nX: " + QByteArray(70000, 'a')}).startsWith("HTTP/1.1 431 "));
    EXPECT_EQ(server.api().requests().size(), 1);
}

// Bounds hold however a request arrives: a header past its bound is refused
// when it comes in one read too, and a body past its route's bound is
// refused as soon as its header declares it, none of it kept, while other
// requests are answered.
TEST_F(StandinTest, RequestsPastTheirBoundsAreRefusedBeforeTheyAreKept)
{
    const QByteArray bigHeader = "GET /Api/Test/hello HTTP/1.1\r\nX: "
                                 + QByteArray(standin::ApiServer::kMaxHeaderBytes + 100, 'a') + "\r\n\r\n";
    EXPECT_TRUE(exchange({bigHeader}).startsWith("HTTP/1.1 431 "));
    EXPECT_TRUE(server.api().requests().isEmpty());

    // Bodies of 30 MB on several connections at once: each is refused after
    // its header, and its client, still sending, gets to read the refusal.
    const qint64 huge = 30 * 1024 * 1024;
    std::vector<std::unique_ptr<QTcpSocket>> uploads;
    for (const char* path : {"/verifyReceipt", "/Api/User/Iosface", "/Api/Test/hello"}) {
        for (int i = 0; i < 2; ++i) {
            auto socket = std::make_unique<QTcpSocket>();
            socket->connectToHost(server.api().host(), server.api().port());
            ASSERT_TRUE(socket->waitForConnected(5000));
            socket->write("POST " + QByteArray(path) + " HTTP/1.1\r\nHost: x\r\nContent-Length: "
                          + QByteArray::number(huge) + "\r\n\r\n" + QByteArray(1024 * 1024, 'x'));
            uploads.push_back(std::move(socket));
        }
    }
    // Meanwhile another request is answered.
    EXPECT_EQ(fetch("Api/Test/hello"), R"({"code":200,"result":{"name":"x"}})");
    for (auto& socket : uploads) {
        QByteArray reply;
        EXPECT_TRUE(waitUntil([&] {
            reply += socket->readAll();
            return reply.contains("\r\n\r\n");
        }, 10));
        EXPECT_TRUE(reply.startsWith("HTTP/1.1 413 ")) << reply.left(40).constData();
    }
    EXPECT_LT(server.api().peakBufferedBytes(), standin::ApiServer::kMaxHeaderBytes + 64 * 1024);

    // A body within its route's bound is taken whole, and what the server
    // holds of it never passes the body itself (and its header).
    server.api().setBodyLimit("Api/Test/hello", 3 * 1024 * 1024);
    const QByteArray form = "name=" + QByteArray(2 * 1024 * 1024, 'y');
    QTcpSocket socket;
    socket.connectToHost(server.api().host(), server.api().port());
    ASSERT_TRUE(socket.waitForConnected(5000));
    socket.write("POST /Api/Test/hello HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                 "Content-Length: " + QByteArray::number(form.size()) + "\r\n\r\n" + form);
    QByteArray reply;
    EXPECT_TRUE(waitUntil([&] {
        reply += socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState;
    }, 20));
    reply += socket.readAll();
    EXPECT_TRUE(reply.startsWith("HTTP/1.1 200 OK\r\n"));
    EXPECT_LT(server.api().peakBufferedBytes(), form.size() + 1024);
    EXPECT_EQ(server.api().bufferedBytes(), 0);
    // The log keeps what a test needs of a large body, not the body.
    const standin::HttpRequest logged = server.api().requests("Api/Test/hello").last();
    EXPECT_EQ(logged.bodySize, form.size());
    EXPECT_TRUE(logged.body.isEmpty());
}

TEST_F(StandinTest, AccountsByTokenLoginAndExpiry)
{
    testing_support::VirtualClock clock;
    standin::SampleData& data = server.data();
    const QJsonObject guest = data.newGuestAccount();
    const QString token = guest.value("token").toString();
    EXPECT_EQ(guest.value("type"), QJsonValue("1"));
    EXPECT_TRUE(guest.value("signature").isNull());

    standin::SampleData::AccountLookup lookup = data.accountLookup();
    ASSERT_TRUE(lookup(token).has_value());
    EXPECT_EQ(lookup(token)->value("nickname"), guest.value("nickname"));
    EXPECT_FALSE(lookup("no-such-token").has_value());

    EXPECT_FALSE(data.login("13800000001", standin::SampleData::md5Hex("wrong")).has_value());
    const auto user = data.login("13800000001", standin::SampleData::md5Hex("123456"));
    ASSERT_TRUE(user.has_value());
    const QString userToken = user->value("token").toString();
    EXPECT_EQ(user->value("type"), QJsonValue("2"));
    EXPECT_EQ(data.diamonds(userToken), 1000);
    EXPECT_TRUE(data.setDiamonds(userToken, 880));
    EXPECT_EQ(lookup(userToken)->value("veltoramoney"), QJsonValue("880"));

    data.expireToken(userToken);
    EXPECT_FALSE(lookup(userToken).has_value());
    kit::Clock::advance(standin::SampleData::kTokenLifetime - 1);
    EXPECT_TRUE(lookup(token).has_value());
    kit::Clock::advance(1);
    EXPECT_FALSE(lookup(token).has_value());
}

TEST(StandinLookup, AnswersNothingOnceTheStoreIsGone)
{
    standin::SampleData::AccountLookup lookup;
    QString token;
    {
        standin::SampleData data;
        token = data.newGuestAccount().value("token").toString();
        lookup = data.accountLookup();
        EXPECT_TRUE(lookup(token).has_value());
    }
    EXPECT_FALSE(lookup(token).has_value());
}

// The benches run the stand-in on a thread of its own: everything it listens
// with must go there with it, or Qt warns of children made across threads.
TEST(StandinOnItsOwnThread, ListensAndAnswersFromThatThread)
{
    static QMutex mutex;
    static QStringList crossThread;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        const QMutexLocker lock(&mutex);
        if (m.contains(QLatin1String("different thread")))
            crossThread << m;
    });
    QThread thread;
    thread.start();
    auto* server = new standin::Standin;
    server->api().route("Api/Test/hello", [](const HttpRequest&) { return HttpReply::envelope(200, QJsonObject{}); });
    server->moveToThread(&thread);
    bool started = false;
    QMetaObject::invokeMethod(server, [&] { started = server->start(); }, Qt::BlockingQueuedConnection);
    ASSERT_TRUE(started);

    QTcpSocket socket;
    socket.connectToHost(server->api().host(), server->api().port());
    ASSERT_TRUE(socket.waitForConnected(5000));
    socket.write("GET /Api/Test/hello HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    QByteArray reply;
    EXPECT_TRUE(waitUntil([&] {
        reply += socket.readAll();
        return reply.contains("\"code\":200");
    }, 10));

    QMetaObject::invokeMethod(server, [server] { delete server; }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
    qInstallMessageHandler(previous);
    EXPECT_TRUE(reply.startsWith("HTTP/1.1 200")) << reply.toStdString();
    const QMutexLocker lock(&mutex);
    EXPECT_TRUE(crossThread.isEmpty()) << crossThread.join(QLatin1Char('\n')).toStdString();
}

} // namespace
