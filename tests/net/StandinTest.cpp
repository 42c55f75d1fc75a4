#include "platform/core/time/Clock.h"
#include "platform/core/data/Json.h"
#include "platform/net/HttpClient.h"
#include "standin/Standin.h"
#include "standin/UserApi.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QMutex>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <algorithm>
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
        return replyOf(socket);
    }

    // All the server sends on `socket` until it closes the connection.
    static QByteArray replyOf(QTcpSocket& socket, double seconds = 5)
    {
        QByteArray reply;
        waitUntil([&] {
            reply += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        }, seconds);
        return reply + socket.readAll();
    }

    // A connection to the server from the loopback address `from`: the
    // server tells clients apart by their address.
    std::unique_ptr<QTcpSocket> connectFrom(const char* from)
    {
        auto socket = std::make_unique<QTcpSocket>();
        EXPECT_TRUE(socket->bind(QHostAddress(QString::fromLatin1(from))));
        socket->connectToHost(server.api().host(), server.api().port());
        // The server accepts as the events run, so many can queue up; it
        // may close one at once.
        EXPECT_TRUE(waitUntil([&] {
            return socket->state() == QAbstractSocket::ConnectedState
                   || socket->state() == QAbstractSocket::UnconnectedState;
        }));
        return socket;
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
    const QByteArray reply = replyOf(socket, 20);
    EXPECT_TRUE(reply.startsWith("HTTP/1.1 200 OK\r\n"));
    EXPECT_LT(server.api().peakBufferedBytes(), form.size() + 1024);
    EXPECT_EQ(server.api().bufferedBytes(), 0);
    // The log keeps what a test needs of a large body, not the body.
    const standin::HttpRequest logged = server.api().requests("Api/Test/hello").last();
    EXPECT_EQ(logged.bodySize, form.size());
    EXPECT_TRUE(logged.body.isEmpty());
}

// One client holding many connections with a few bytes of a header each
// holds no more than its bound, the rest closed as they come; another client
// is answered meanwhile; and the held ones are closed at their deadline.
TEST_F(StandinTest, HeldConnectionsAreBoundedPerClientAndClosedAtTheirDeadline)
{
    using standin::ApiServer;
    testing_support::VirtualClock clock;
    constexpr int kPast = 8;
    const QByteArray partial = "GET /Api/Test/hello HTTP/1.1\r\nHo";
    std::vector<std::unique_ptr<QTcpSocket>> held;
    for (int i = 0; i < ApiServer::kMaxConnectionsPerClient + kPast; ++i) {
        held.push_back(connectFrom("127.0.0.2"));
        if (held.back()->state() == QAbstractSocket::ConnectedState)
            held.back()->write(partial);
    }
    auto closed = [&] {
        return std::count_if(held.begin(), held.end(), [](const auto& s) {
            return s->state() == QAbstractSocket::UnconnectedState;
        });
    };
    ASSERT_TRUE(waitUntil([&] { return closed() == kPast; })) << closed() << " closed";
    for (int i = 0; i < ApiServer::kMaxConnectionsPerClient; ++i)
        EXPECT_EQ(held[i]->state(), QAbstractSocket::ConnectedState) << i;
    // What the held ones sent is kept (and only theirs), waiting for the
    // rest, in no more memory than it needs.
    EXPECT_TRUE(waitUntil([&] {
        return server.api().bufferedBytes() == ApiServer::kMaxConnectionsPerClient * partial.size();
    }));
    EXPECT_LT(server.api().reservedBytes(), ApiServer::kMaxConnectionsPerClient * 1024);
    EXPECT_EQ(server.api().connectionCount(), ApiServer::kMaxConnectionsPerClient);

    // Another client is answered at once, the clock standing still.
    auto other = connectFrom("127.0.0.3");
    other->write("GET /Api/Test/hello?name=y HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_TRUE(replyOf(*other).endsWith(R"({"code":200,"result":{"name":"y"}})"));

    // The held ones are closed at their deadline, not before, and free their bytes.
    kit::Clock::advance(ApiServer::kHeaderDeadline - 1);
    EXPECT_EQ(closed(), kPast);
    kit::Clock::advance(1);
    EXPECT_TRUE(waitUntil([&] { return closed() == qsizetype(held.size()); })) << closed() << " closed";
    EXPECT_EQ(server.api().bufferedBytes(), 0);
    EXPECT_EQ(server.api().connectionCount(), 0);
    // Their client is answered again.
    auto again = connectFrom("127.0.0.2");
    again->write("GET /Api/Test/hello?name=z HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_TRUE(replyOf(*again).endsWith(R"({"code":200,"result":{"name":"z"}})"));
}

// A body must keep coming at the minimum rate once the header's time is
// spent: one trickled at twice that rate is taken whole, one at a quarter of
// it is dropped before it is, its connection closed without an answer. Its
// buffer grows with it.
TEST_F(StandinTest, ABodyBelowTheMinimumRateIsDropped)
{
    using standin::ApiServer;
    testing_support::VirtualClock clock;
    for (const double rate : {2.0, 0.25}) {
        SCOPED_TRACE(rate);
        const qint64 perSecond = qint64(ApiServer::kMinBodyRate * rate);
        const qint64 length = perSecond * qint64(2 * ApiServer::kHeaderDeadline);
        auto socket = connectFrom("127.0.0.4");
        socket->write("POST /Api/Test/hello HTTP/1.1\r\nHost: x\r\nContent-Length: " + QByteArray::number(length)
                      + "\r\n\r\n");
        qint64 sent = 0;
        while (sent < length && socket->state() == QAbstractSocket::ConnectedState) {
            const QByteArray piece(std::min(perSecond, length - sent), 'x');
            socket->write(piece);
            sent += piece.size();
            // A second passes once the server has the piece.
            ASSERT_TRUE(waitUntil([&] {
                return server.api().bufferedBytes() == sent || sent == length
                       || socket->state() != QAbstractSocket::ConnectedState;
            }));
            // Nothing is set aside for the declared length before it comes.
            EXPECT_LT(server.api().reservedBytes(), 2 * sent + 1024);
            kit::Clock::advance(1);
        }
        const QByteArray reply = replyOf(*socket);
        if (rate >= 1) {
            EXPECT_TRUE(reply.startsWith("HTTP/1.1 200 OK\r\n")) << reply.left(40).constData();
        } else {
            EXPECT_TRUE(reply.isEmpty()) << reply.left(40).constData();
            EXPECT_LT(sent, length);
            EXPECT_EQ(server.api().bufferedBytes(), 0);
        }
    }
    EXPECT_EQ(server.api().requests().size(), 1);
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

// A port the stand-in program cannot take is named in what it says, the API's
// or the room server's, with the reason: whoever runs it looks at the right one.
TEST(StandinProgram, APortItCannotTakeIsNamedWithTheReason)
{
    QTcpServer holder; // another program on the port
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
    const QString taken = QString::number(holder.serverPort());
    const struct Case {
        const char* name;
        QStringList ports;
        QString said;
    } cases[] = {
        {"API port taken", {"--port", taken, "--room-port", "0"}, "the API cannot listen on 127.0.0.1:" + taken},
        {"room port taken", {"--port", "0", "--room-port", taken},
         "the room server cannot listen on 127.0.0.1:" + taken},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QProcess program;
        program.start(QStringLiteral(VELTORA_STANDIN_PROGRAM), QStringList{"--host", "127.0.0.1"} + c.ports);
        ASSERT_TRUE(program.waitForFinished(120000));
        const QString said = QString::fromLocal8Bit(program.readAllStandardError());
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << said.toStdString();
        EXPECT_EQ(program.exitCode(), 1) << said.toStdString();
        EXPECT_TRUE(said.contains("veltora-standin: " + c.said + ": ")) << said.toStdString();
        EXPECT_TRUE(said.contains("address is already in use")) << said.toStdString();
    }
}

} // namespace
