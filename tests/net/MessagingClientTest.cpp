// The messaging client against a real prosody of the test's own, with the
// stand-in's customer-service desk ("veltoraSever") on the other side.
#include "platform/core/time/Clock.h"
#include "platform/services/MessagingClient.h"
#include "standin/SampleData.h"
#include "standin/ServiceDesk.h"
#include "tests/support/TestSupport.h"
#include "tests/support/XmppServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <memory>
#include <signal.h>
#include <strophe.h>

using kit::MessagingClient;
using kit::MessagingError;
using kit::MessagingMessage;
using Status = kit::MessagingMessage::Status;

namespace {

// The sockets this process holds open.
int openSockets()
{
    int n = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo& f : fds.entryInfoList(QDir::System | QDir::NoDotAndDotDot))
        if (f.symLinkTarget().contains(QLatin1String("socket:")) || QFile::symLinkTarget(f.filePath()).startsWith("socket:"))
            ++n;
    return n;
}

// Spins the event loop while the kit clock runs on (back-off delays pass).
bool settle(const std::function<bool()>& pred, double seconds = 15)
{
    return testing_support::waitUntil([&] {
        kit::Clock::advance(0.01);
        return pred();
    }, seconds);
}

// A server of the test's own that speaks only the opening of a stream: it
// answers a stream header with `features` (and `after`, if any), answers a
// login attempt with a refusal, and keeps everything each client sent.
// `features` empty: it takes connections and says nothing.
class FakeXmppServer : public QObject {
public:
    explicit FakeXmppServer(QByteArray features, QByteArray after = {})
        : features_(std::move(features)), after_(std::move(after))
    {
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                ++connections;
                connect(s, &QTcpSocket::readyRead, this, [this, s] { answer(s); });
            }
        });
    }
    int port() const { return server_.serverPort(); }

    int connections = 0;
    QByteArray received;

private:
    void answer(QTcpSocket* s)
    {
        const QByteArray data = s->readAll();
        received += data;
        if (features_.isEmpty())
            return;
        if (data.contains("<stream:stream"))
            s->write("<?xml version='1.0'?><stream:stream xmlns='jabber:client' "
                     "xmlns:stream='http://etherx.jabber.org/streams' from='localhost' id='s1' version='1.0'>"
                     + features_ + after_);
        if (data.contains("<auth"))
            s->write("<failure xmlns='urn:ietf:params:xml:ns:xmpp-sasl'><not-authorized/></failure>");
    }

    QTcpServer server_;
    QByteArray features_;
    QByteArray after_;
};

QByteArray mechanisms(const QList<QByteArray>& names)
{
    QByteArray out = "<stream:features><mechanisms xmlns='urn:ietf:params:xml:ns:xmpp-sasl'>";
    for (const QByteArray& n : names)
        out += "<mechanism>" + n + "</mechanism>";
    return out + "</mechanisms></stream:features>";
}

// The "trying again in N s" delays of the client's log, in order.
struct RetryLog {
    RetryLog()
    {
        delays().clear();
        connects() = 0;
        previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
            static const QRegularExpression re(QStringLiteral("trying again in ([0-9.]+) s"));
            if (const auto match = re.match(m); match.hasMatch())
                delays() << match.captured(1).toDouble();
            if (m.contains(QStringLiteral("messaging: connecting")))
                ++connects();
        });
    }
    ~RetryLog() { qInstallMessageHandler(previous_); }
    static QList<double>& delays()
    {
        static QList<double> d;
        return d;
    }
    static int& connects()
    {
        static int n = 0;
        return n;
    }
    QtMessageHandler previous_;
};

class MessagingClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server_.start());
        const standin::MessagingServer info{server_.host(), server_.port(), server_.domain(), server_.config(),
                                            server_.caFile()};
        desk_ = std::make_unique<standin::ServiceDesk>(data_, info);
        ASSERT_TRUE(desk_->start());
        ASSERT_TRUE(settle([&] { return desk_->client()->isLoggedIn(); }));
        for (const auto& [id, pwd] : data_.messagingAccounts()) {
            if (id == QLatin1String("veltora10001")) {
                user_ = id;
                password_ = pwd;
            }
        }
        ASSERT_FALSE(password_.isEmpty());
        client_ = std::make_unique<MessagingClient>();
        // By name: the client looks the host up before it connects (the
        // screens' tests connect by address).
        client_->setServer(QStringLiteral("localhost"), server_.port(), server_.domain());
        client_->setSecurity(true, server_.caFile());
    }
    void TearDown() override
    {
        client_.reset();
        desk_.reset();
    }

    // Logs the client in and answers the login's outcome.
    std::optional<MessagingError> login(const QString& password)
    {
        bool done = false;
        std::optional<MessagingError> error;
        client_->login(user_, password, [&](std::optional<MessagingError> e) {
            done = true;
            error = e;
        });
        EXPECT_TRUE(settle([&] { return done; }));
        return error;
    }

    QStringList texts(Status status) const
    {
        QStringList out;
        for (const MessagingMessage& m : client_->conversation(standin::ServiceDesk::kAccount))
            if (m.status == status)
                out << m.text;
        return out;
    }

    testing_support::VirtualClock clock_;
    testing_support::XmppServer server_;
    standin::SampleData data_;
    std::unique_ptr<standin::ServiceDesk> desk_;
    std::unique_ptr<MessagingClient> client_;
    QString user_;
    QString password_;
};

TEST_F(MessagingClientTest, LogsInAndTheDeskAnswersEachMessage)
{
    EXPECT_FALSE(login(password_).has_value());
    EXPECT_EQ(client_->state(), MessagingClient::State::Connected);

    client_->send(standin::ServiceDesk::kAccount, QStringLiteral("你好"));
    client_->send(standin::ServiceDesk::kAccount, QStringLiteral("充值没有到账"));
    ASSERT_TRUE(settle([&] { return texts(Status::Received).size() == 3; }));
    EXPECT_EQ(desk_->received(user_), QStringList({QStringLiteral("你好"), QStringLiteral("充值没有到账")}));
    EXPECT_EQ(texts(Status::Received), QStringList({standin::ServiceDesk::greeting(),
                                                    standin::ServiceDesk::acknowledgement(),
                                                    standin::ServiceDesk::acknowledgement()}));
    // Both of ours were taken by the server.
    EXPECT_TRUE(settle([&] { return texts(Status::Sent).size() == 2; }));
    EXPECT_TRUE(texts(Status::Pending).isEmpty());
}

TEST_F(MessagingClientTest, MessagesWrittenWhileTheUserWasAwayArriveAtLogin)
{
    desk_->sendTo(user_, QStringLiteral("您的充值已到账"));
    // Stored by the server: the desk's message was taken while nobody was logged in.
    ASSERT_TRUE(settle([&] {
        for (const MessagingMessage& m : desk_->client()->conversation(user_))
            if (m.status == Status::Sent)
                return true;
        return false;
    }));
    EXPECT_FALSE(login(password_).has_value());
    ASSERT_TRUE(settle([&] { return !texts(Status::Received).isEmpty(); }));
    EXPECT_EQ(texts(Status::Received), QStringList{QStringLiteral("您的充值已到账")});
}

TEST_F(MessagingClientTest, ARefusedLoginStopsAndWhatWasWrittenShowsAsNotSent)
{
    const QString id = client_->send(standin::ServiceDesk::kAccount, QStringLiteral("before login"));
    EXPECT_EQ(texts(Status::Failed), QStringList{QStringLiteral("before login")}) << id.toStdString();

    const auto error = login(QStringLiteral("wrong-password"));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code, MessagingError::Refused);
    EXPECT_EQ(client_->state(), MessagingClient::State::Failed);
    // No retry of a refused login: no socket and no timer left (a retry
    // would keep its timer, and this would not come).
    EXPECT_TRUE(settle([&] { return !client_->hasSocket() && !client_->hasTimers(); }));
    EXPECT_FALSE(client_->hasSocket());
    EXPECT_FALSE(client_->hasTimers());
    client_->send(standin::ServiceDesk::kAccount, QStringLiteral("after refusal"));
    EXPECT_TRUE(texts(Status::Failed).contains(QStringLiteral("after refusal")));
}

// The console log tells the connection's story but never the password.
TEST_F(MessagingClientTest, TheConsoleLogNeverShowsThePassword)
{
    static QStringList lines;
    lines.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        lines << m;
    });
    client_->setConsoleLog(true);
    EXPECT_FALSE(login(password_).has_value());
    client_->logout();
    EXPECT_TRUE(login(QStringLiteral("Wrong-Secret-42")).has_value());
    qInstallMessageHandler(previous);

    EXPECT_GE(lines.size(), 3);
    EXPECT_TRUE(lines.join('\n').contains(QStringLiteral("logged in as veltora10001")));
    for (const QString& line : std::as_const(lines)) {
        EXPECT_FALSE(line.contains(password_)) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("Wrong-Secret-42"))) << line.toStdString();
    }
}

TEST_F(MessagingClientTest, ReconnectsAfterTheServerRestartsAndSendsWhatWasWrittenMeanwhile)
{
    EXPECT_FALSE(login(password_).has_value());
    ASSERT_TRUE(server_.stop());
    ASSERT_TRUE(settle([&] { return client_->state() == MessagingClient::State::Reconnecting; }));
    ASSERT_TRUE(settle([&] { return !desk_->client()->isLoggedIn(); }));

    client_->send(standin::ServiceDesk::kAccount, QStringLiteral("written while down"));
    EXPECT_EQ(texts(Status::Pending), QStringList{QStringLiteral("written while down")});
    // A few attempts fail while the server is away: each says when the next one comes.
    static int retries;
    retries = 0;
    client_->setConsoleLog(true);
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        if (m.contains(QStringLiteral("trying again")))
            ++retries;
    });
    EXPECT_TRUE(settle([] { return retries >= 2; }));
    qInstallMessageHandler(previous);
    client_->setConsoleLog(false);
    EXPECT_EQ(texts(Status::Pending).size(), 1);

    ASSERT_TRUE(server_.start());
    ASSERT_TRUE(settle([&] { return client_->isLoggedIn() && desk_->client()->isLoggedIn(); }, 30));
    ASSERT_TRUE(settle([&] { return desk_->received(user_).size() == 1; }, 30));
    EXPECT_EQ(desk_->received(user_), QStringList{QStringLiteral("written while down")});
    // The server's answer to the ping after it may come after the desk has it.
    EXPECT_TRUE(settle([&] { return texts(Status::Sent) == QStringList{QStringLiteral("written while down")}; }));
    ASSERT_TRUE(settle([&] { return texts(Status::Received).size() == 2; }));
}

TEST_F(MessagingClientTest, TheBackgroundLeavesNoSocketOrTimerAndTheForegroundReconnects)
{
    const int socketsBefore = openSockets();
    EXPECT_FALSE(login(password_).has_value());
    EXPECT_TRUE(client_->hasSocket());
    EXPECT_GT(openSockets(), socketsBefore);
    client_->setActive(false);
    EXPECT_EQ(client_->state(), MessagingClient::State::Suspended);
    EXPECT_TRUE(settle([&] { return !client_->hasSocket() && !client_->hasTimers(); }));
    EXPECT_FALSE(client_->hasSocket());
    EXPECT_FALSE(client_->hasTimers());
    // The process holds no more sockets than before the login.
    EXPECT_EQ(openSockets(), socketsBefore);

    // Written in the background: waits, then goes out in the foreground.
    client_->send(standin::ServiceDesk::kAccount, QStringLiteral("from the background"));
    client_->setActive(true);
    ASSERT_TRUE(settle([&] { return desk_->received(user_).size() == 1; }));
    EXPECT_TRUE(client_->isLoggedIn());
}

// What the server delivers is kept as plain text: control characters go,
// markup stays as written, and a very long message arrives whole.
TEST_F(MessagingClientTest, IncomingTextIsKeptPlain)
{
    EXPECT_FALSE(login(password_).has_value());
    const QString longText(100000, QLatin1Char('x'));
    desk_->sendTo(user_, QStringLiteral("<b>粗体</b> <a href=\"javascript:x()\">link</a>"));
    desk_->sendTo(user_, QStringLiteral("bell\u0007 and\u0001 line\nbreak"));
    desk_->sendTo(user_, longText);
    ASSERT_TRUE(settle([&] { return texts(Status::Received).size() == 3; }));
    const QStringList got = texts(Status::Received);
    EXPECT_EQ(got[0], QStringLiteral("<b>粗体</b> <a href=\"javascript:x()\">link</a>"));
    EXPECT_EQ(got[1], QStringLiteral("bell and line\nbreak"));
    EXPECT_EQ(got[2], longText);
}


// The client tells what changed once it is done with the change: a slot may
// send (the desk answers from its slot too) or delete the client, whether
// it is told of its own message taken by the server or of a reply. (Each
// deleting case has a user of its own: the desk's reply to a client that has
// gone waits on the server for that user's next login.)
TEST_F(MessagingClientTest, ASlotMaySendOrDeleteTheClientWhileItIsTold)
{
    enum class Act { Send, Delete };
    const struct {
        const char* name;
        const char* user;
        bool onReply; // else: when "first" is taken by the server
        Act act;
    } cases[] = {
        {"sends when its message is taken", "veltora10001", false, Act::Send},
        {"sends when a reply comes", "veltora10001", true, Act::Send},
        {"deletes the client when its message is taken", "veltora10002", false, Act::Delete},
        {"deletes the client when a reply comes", "veltora10003", true, Act::Delete},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        user_ = QString::fromLatin1(c.user);
        password_.clear();
        for (const auto& [id, pwd] : data_.messagingAccounts())
            if (id == user_)
                password_ = pwd;
        ASSERT_FALSE(password_.isEmpty());
        const QStringList before = desk_->received(user_);
        client_ = std::make_unique<MessagingClient>();
        client_->setServer(QStringLiteral("127.0.0.1"), server_.port(), server_.domain());
        client_->setSecurity(true, server_.caFile());
        ASSERT_FALSE(login(password_).has_value());

        bool acted = false;
        auto act = [&] {
            if (acted)
                return;
            acted = true;
            if (c.act == Act::Send)
                client_->send(standin::ServiceDesk::kAccount, QStringLiteral("second"));
            else
                client_.reset();
        };
        QObject::connect(client_.get(), &MessagingClient::messageAdded, [&](const MessagingMessage& m) {
            if (c.onReply && !m.outgoing)
                act();
        });
        QObject::connect(client_.get(), &MessagingClient::messageChanged, [&](const MessagingMessage& m) {
            if (!c.onReply && m.status == Status::Sent && m.text == QLatin1String("first"))
                act();
        });
        client_->send(standin::ServiceDesk::kAccount, QStringLiteral("first"));
        ASSERT_TRUE(settle([&] { return acted; }));
        if (c.act == Act::Send) {
            EXPECT_TRUE(settle([&] { return texts(Status::Sent) == QStringList({"first", "second"}); }));
            // Taken by the server is not yet delivered to the desk: a hop of its own.
            EXPECT_TRUE(settle([&] { return desk_->received(user_).mid(before.size()) == QStringList({"first", "second"}); }))
                << desk_->received(user_).join('|').toStdString();
            // Every reply is in (a greeting first to a user's first message)
            // before the next case logs the user in.
            const qsizetype replies = 2 + (before.isEmpty() ? 1 : 0);
            EXPECT_TRUE(settle([&] { return texts(Status::Received).size() == replies; }));
        } else {
            EXPECT_EQ(client_, nullptr);
            // What was on its way to the client finds nothing of it.
            EXPECT_TRUE(settle([&] { return desk_->received(user_) == QStringList{"first"}; }));
            EXPECT_TRUE(desk_->client()->isLoggedIn());
        }
        client_.reset();
    }
}

// Nothing of the password leaves without TLS unless the login is SCRAM: no
// TLS where it is required, a server offering only PLAIN, and a server
// offering both (the client answers with SCRAM).
TEST(MessagingClientSafety, ThePasswordNeverTravelsInTheClear)
{
    testing_support::VirtualClock clock;
    const QByteArray password = "Secret-Pass-42";
    const QByteArray plainLogin = QByteArray("\0veltora10001\0", 14).append(password).toBase64();
    const struct {
        const char* name;
        bool requireTls;
        QList<QByteArray> offered;
        MessagingError::Code error;
        bool scramTried;
    } cases[] = {
        {"TLS required, none offered", true, {"PLAIN", "SCRAM-SHA-1"}, MessagingError::Insecure, false},
        {"no TLS, only PLAIN offered", false, {"PLAIN"}, MessagingError::Insecure, false},
        {"no TLS, PLAIN and SCRAM offered", false, {"PLAIN", "SCRAM-SHA-1"}, MessagingError::Refused, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeXmppServer server(mechanisms(c.offered));
        MessagingClient client;
        client.setServer(QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("localhost"));
        client.setSecurity(c.requireTls, {});
        std::optional<MessagingError> error;
        bool done = false;
        client.login(QStringLiteral("veltora10001"), QString::fromUtf8(password), [&](auto e) {
            done = true;
            error = e;
        });
        ASSERT_TRUE(settle([&] { return done; }));
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->code, c.error);
        EXPECT_EQ(client.state(), MessagingClient::State::Failed);
        EXPECT_FALSE(server.received.contains("mechanism=\"PLAIN\"") || server.received.contains("mechanism='PLAIN'"));
        EXPECT_FALSE(server.received.contains(plainLogin));
        EXPECT_FALSE(server.received.contains(password));
        EXPECT_EQ(server.received.contains("SCRAM-SHA-1"), c.scramTried);
        // Refused for good: no second connection.
        settle([&] { return server.connections > 1; }, 0.5);
        EXPECT_EQ(server.connections, 1);
    }
}

// A stanza nesting 90,000 elements, sent by the server before the login, is
// dropped before the messaging library builds or renders it; the client
// goes on (here to the server's refusal of the login).
TEST(MessagingClientSafety, ADeeplyNestedStanzaIsDroppedWithoutACrash)
{
    testing_support::VirtualClock clock;
    const QByteArray deep = "<message from='x@localhost' type='chat'>" + QByteArray("<a>").repeated(90000)
                            + QByteArray("</a>").repeated(90000) + "</message>";
    FakeXmppServer server(mechanisms({"SCRAM-SHA-1"}), deep);
    MessagingClient client;
    client.setServer(QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("localhost"));
    client.setSecurity(false, {});
    std::optional<MessagingError> error;
    bool done = false;
    client.login(QStringLiteral("veltora10001"), QStringLiteral("pw"), [&](auto e) {
        done = true;
        error = e;
    });
    ASSERT_TRUE(settle([&] { return done; }));
    EXPECT_EQ(client.droppedStanzas(), 1);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code, MessagingError::Refused);
}

// A server that takes the connection and then says nothing: the login ends
// as unreachable, what was written shows as not sent, and the client tries
// again.
TEST(MessagingClientSafety, ASilentServerEndsInFailureAndTriesAgain)
{
    testing_support::VirtualClock clock;
    FakeXmppServer server({});
    MessagingClient client;
    client.setServer(QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("localhost"));
    client.setTimeouts(5, 5);
    std::optional<MessagingError> error;
    bool done = false;
    client.login(QStringLiteral("veltora10001"), QStringLiteral("pw"), [&](auto e) {
        done = true;
        error = e;
    });
    client.send(standin::ServiceDesk::kAccount, QStringLiteral("anyone there?"));
    EXPECT_EQ(client.conversation(standin::ServiceDesk::kAccount).first().status, Status::Pending);
    ASSERT_TRUE(settle([&] { return done; }));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code, MessagingError::Unreachable);
    EXPECT_EQ(client.conversation(standin::ServiceDesk::kAccount).first().status, Status::Failed);
    EXPECT_EQ(client.state(), MessagingClient::State::Reconnecting);
    EXPECT_TRUE(settle([&] { return server.connections >= 2; }));
}

// The server stops answering (its process is stopped) while a message
// waits for it: the ping after the message goes unanswered, the message
// shows as not sent, and once the server is back the client logs in again.
TEST_F(MessagingClientTest, AServerThatStopsAnsweringEndsInFailureAndTriesAgain)
{
    client_->setTimeouts(MessagingClient::kLoginTimeout, 5);
    EXPECT_FALSE(login(password_).has_value());
    QFile pidFile(server_.folder() + "/prosody.pid");
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    const pid_t pid = pid_t(pidFile.readAll().trimmed().toInt());
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    client_->send(standin::ServiceDesk::kAccount, QStringLiteral("into the void"));
    const bool failed = settle([&] { return texts(Status::Failed) == QStringList{QStringLiteral("into the void")}; });
    const auto state = client_->state();
    ::kill(pid, SIGCONT);
    ASSERT_TRUE(failed);
    EXPECT_NE(state, MessagingClient::State::Connected);
    EXPECT_TRUE(settle([&] { return client_->isLoggedIn(); }, 30));
    // Shown as not sent, it is not sent behind the user's back.
    EXPECT_EQ(texts(Status::Failed), QStringList{QStringLiteral("into the void")});
}

TEST_F(MessagingClientTest, ATextOverTheServersLimitIsRefusedBeforeSending)
{
    EXPECT_FALSE(login(password_).has_value());
    RetryLog retries;
    client_->setConsoleLog(true);
    const QString big(300 * 1024, QLatin1Char('x'));
    EXPECT_FALSE(client_->fitsInOneMessage(standin::ServiceDesk::kAccount, big));
    EXPECT_TRUE(client_->fitsInOneMessage(standin::ServiceDesk::kAccount, QString(200 * 1024, QLatin1Char('x'))));
    client_->send(standin::ServiceDesk::kAccount, big);
    EXPECT_EQ(texts(Status::Failed).size(), 1);
    client_->send(standin::ServiceDesk::kAccount, QStringLiteral("short"));
    ASSERT_TRUE(settle([&] { return texts(Status::Sent) == QStringList{QStringLiteral("short")}; }));
    EXPECT_EQ(desk_->received(user_), QStringList{QStringLiteral("short")});
    EXPECT_EQ(RetryLog::connects(), 0);
    EXPECT_TRUE(client_->isLoggedIn());
}

// A client that does not know the server's limit sends a message the server
// closes the connection for. It is sent again once, then shown as not sent;
// the reconnects in between wait longer each time (those logins were closed
// at once), and nothing loops afterwards.
TEST_F(MessagingClientTest, AMessageTheServerClosesTheConnectionForIsNotSentInALoop)
{
    client_->setMaxStanzaBytes(4 * 1024 * 1024);
    EXPECT_FALSE(login(password_).has_value());
    RetryLog retries;
    client_->setConsoleLog(true);
    client_->send(standin::ServiceDesk::kAccount, QString(300 * 1024, QLatin1Char('y')));
    ASSERT_TRUE(settle([&] { return texts(Status::Failed).size() == 1; }, 30));
    ASSERT_TRUE(settle([&] { return client_->isLoggedIn(); }, 30));
    const int connects = RetryLog::connects();
    EXPECT_EQ(connects, MessagingClient::kMaxDropsPerMessage);
    const QList<double> delays = RetryLog::delays();
    ASSERT_EQ(delays.size(), connects);
    for (qsizetype i = 1; i < delays.size(); ++i)
        EXPECT_GT(delays[i], delays[i - 1]);
    // No more reconnects, and what is written next goes out.
    client_->send(standin::ServiceDesk::kAccount, QStringLiteral("after"));
    ASSERT_TRUE(settle([&] { return desk_->received(user_).contains(QStringLiteral("after")); }));
    EXPECT_EQ(RetryLog::connects(), connects);
    EXPECT_TRUE(client_->isLoggedIn());
}

// Another user of the server bounces one of our delivered messages back as
// an error: only the server or the peer it went to may, so nothing changes.
TEST_F(MessagingClientTest, AnErrorFromAnotherPeerChangesNothing)
{
    client_->setResource(QStringLiteral("chat-test"));
    EXPECT_FALSE(login(password_).has_value());
    const QString id = client_->send(standin::ServiceDesk::kAccount, QStringLiteral("delivered"));
    ASSERT_TRUE(settle([&] { return texts(Status::Sent).size() == 1; }));

    QString other, otherPassword;
    for (const auto& [name, pwd] : data_.messagingAccounts()) {
        if (name != user_) {
            other = name;
            otherPassword = pwd;
            break;
        }
    }
    ASSERT_FALSE(other.isEmpty());
    xmpp_ctx_t* ctx = xmpp_ctx_new(nullptr, nullptr);
    xmpp_conn_t* conn = xmpp_conn_new(ctx);
    xmpp_conn_set_flags(conn, XMPP_CONN_FLAG_MANDATORY_TLS);
    xmpp_conn_set_cafile(conn, server_.caFile().toUtf8().constData());
    xmpp_conn_set_jid(conn, (other + "@" + server_.domain() + "/forger").toUtf8().constData());
    xmpp_conn_set_pass(conn, otherPassword.toUtf8().constData());
    static bool up;
    up = false;
    ASSERT_EQ(xmpp_connect_client(conn, "127.0.0.1", quint16(server_.port()),
                                  [](xmpp_conn_t*, xmpp_conn_event_t e, int, xmpp_stream_error_t*, void*) {
                                      up = e == XMPP_CONN_CONNECT;
                                  },
                                  nullptr),
              XMPP_EOK);
    ASSERT_TRUE(settle([&] {
        xmpp_run_once(ctx, 1);
        return up;
    }));
    const QByteArray to = (user_ + "@" + server_.domain() + "/chat-test").toUtf8();
    xmpp_stanza_t* bounce = xmpp_message_new(ctx, "error", to.constData(), id.toUtf8().constData());
    xmpp_send(conn, bounce);
    xmpp_stanza_release(bounce);
    xmpp_stanza_t* marker = xmpp_message_new(ctx, "chat", to.constData(), "marker");
    xmpp_message_set_body(marker, "marker");
    xmpp_send(conn, marker);
    xmpp_stanza_release(marker);
    // The marker comes after the bounce: once it is here, so was the bounce.
    const bool arrived = settle([&] {
        xmpp_run_once(ctx, 1);
        return client_->conversation(other).size() == 1;
    });
    xmpp_disconnect(conn);
    for (int i = 0; i < 20; ++i)
        xmpp_run_once(ctx, 1);
    xmpp_conn_release(conn);
    xmpp_ctx_free(ctx);
    ASSERT_TRUE(arrived);
    EXPECT_EQ(texts(Status::Sent), QStringList{QStringLiteral("delivered")});
    EXPECT_TRUE(texts(Status::Failed).isEmpty());
}

} // namespace
