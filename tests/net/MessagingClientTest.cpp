// The messaging client against a real prosody of the test's own, with the
// stand-in's customer-service desk ("veltoraSever") on the other side.
#include "platform/core/Clock.h"
#include "platform/services/MessagingClient.h"
#include "standin/SampleData.h"
#include "standin/ServiceDesk.h"
#include "tests/support/TestSupport.h"
#include "tests/support/XmppServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <memory>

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
        kit::Clock::advance(0.02);
        return pred();
    }, seconds);
}

class MessagingClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server_.start());
        const standin::MessagingServer info{server_.host(), server_.port(), server_.domain(), server_.config()};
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
    EXPECT_EQ(openSockets(), socketsBefore + 1);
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

} // namespace
