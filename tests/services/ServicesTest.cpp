/*
 * Tests for the kit's process-wide services: the shared call log, analytics recording and upload,
 * messaging login and its lazily opened XMPP library, the share client's URL handling, and the
 * payment client's result parsing. Each service keeps static state, so the fixture resets every
 * one before each test. Network behaviour is checked against a local HTTP server or a loopback
 * port where nothing listens. Callbacks that arrive on the event loop are awaited with waitUntil.
 */
#include "platform/core/time/Clock.h"
#include "platform/services/Analytics.h"
#include "platform/services/Messaging.h"
#include "platform/services/PaymentClient.h"
#include "platform/services/PublishingEnvironment.h"
#include "platform/services/ServiceCallLog.h"
#include "platform/services/ShareClient.h"
#include "platform/services/StropheLibrary.h"
#include "tests/support/TestSupport.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

using kit::Analytics;
using kit::ServiceCallLog;
using kit::ShareClient;

namespace {

// Every service here is static, so without these resets one test's log entries, registrations or
// stored events would leak into the next.
class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServiceCallLog::clear();
        Analytics::reset();
        kit::Messaging::reset();
        ShareClient::reset();
        kit::PaymentClient::reset();
        kit::PublishingEnvironment::reset();
    }
};

// Each of the four calls adds exactly one entry. indexOf answers an entry's position for a name
// fragment, or -1 when no entry matches, as the "Nothing." check shows.
TEST_F(ServicesTest, CallLogKeepsTheOrderAcrossComponents)
{
    kit::PublishingEnvironment::initialize();
    ShareClient::setAppKey("k");
    Analytics::start({"key", "App Store"});
    kit::Messaging::registerApp("org#app", "istore_dev", {{"consoleLog", true}});

    const QStringList log = ServiceCallLog::entries();
    ASSERT_EQ(log.size(), 4);
    EXPECT_LT(ServiceCallLog::indexOf("PublishingEnvironment."), ServiceCallLog::indexOf("ShareClient."));
    EXPECT_LT(ServiceCallLog::indexOf("ShareClient."), ServiceCallLog::indexOf("Analytics.start"));
    EXPECT_LT(ServiceCallLog::indexOf("Analytics.start"), ServiceCallLog::indexOf("Messaging.registerApp"));
    EXPECT_EQ(ServiceCallLog::indexOf("Nothing."), -1);
    EXPECT_TRUE(kit::PublishingEnvironment::isInitialized());
    EXPECT_EQ(kit::Messaging::pushCertificate(), "istore_dev");
    EXPECT_TRUE(kit::Messaging::options().value("consoleLog").toBool());
}

TEST_F(ServicesTest, AnalyticsKeepsStartValuesAndPageViewsInOrder)
{
    // The virtual clock starts at 1000 s. Advancing it by 2 s also moves the event dates, so the
    // second event is stamped kVirtualDate + 2.
    testing_support::VirtualClock clock(1000.0);
    // The version and user set before start are still kept, as the checks below show.
    Analytics::setAppVersion("1.2");
    Analytics::profileSignIn("playerID");
    Analytics::start({"0123456789abcdef01234567", "App Store"});
    Analytics::beginPageView("A");
    kit::Clock::advance(2.0);
    Analytics::endPageView("A");
    Analytics::beginPageView("B");

    EXPECT_TRUE(Analytics::isStarted());
    EXPECT_EQ(Analytics::config().channel, "App Store");
    EXPECT_EQ(Analytics::appVersion(), "1.2");
    EXPECT_EQ(Analytics::userId(), "playerID");
    EXPECT_EQ(Analytics::pages(Analytics::Event::PageBegin), QStringList({"A", "B"}));
    EXPECT_EQ(Analytics::pages(Analytics::Event::PageEnd), QStringList({"A"}));
    // Three events: A begins, A ends, B begins.
    const auto events = Analytics::events();
    ASSERT_EQ(events.size(), 3);
    // Stamped with the calendar date, not the monotonic clock's 1000 s.
    EXPECT_DOUBLE_EQ(events[0].time.secondsSinceEpoch(), kit::Clock::kVirtualDate);
    EXPECT_DOUBLE_EQ(events[1].time.secondsSinceEpoch(), kit::Clock::kVirtualDate + 2.0);
}

TEST_F(ServicesTest, AnalyticsSendPostsTheEventsAndDropsThemWhenAccepted)
{
    // Listening on port 0 takes any free port. listen answers 0 when it fails, hence the
    // assertion.
    QHttpServer server;
    QList<QJsonObject> received;
    int status = 200;
    // The handler reads status by reference, so changing status between the two sends changes the
    // reply the server gives.
    server.route("/collect", [&](const QHttpServerRequest& request) {
        received.append(QJsonDocument::fromJson(request.body()).object());
        return QHttpServerResponse(QHttpServerResponse::StatusCode(status));
    });
    const quint16 port = server.listen(QHostAddress::LocalHost, 0);
    ASSERT_NE(port, 0);

    Analytics::start({"appkey", "App Store"});
    Analytics::profileSignIn("playerID");
    Analytics::beginPageView("KTHomeController");
    // The endpoint is set after the page view is recorded. Events recorded earlier are still
    // uploaded by a later send.
    Analytics::setEndpoint(QString("http://127.0.0.1:%1/collect").arg(port));

    // A refusal keeps the events for the next upload.
    status = 500;
    std::optional<bool> result;
    Analytics::send([&](bool ok) { result = ok; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return result.has_value(); }, 20));
    EXPECT_FALSE(*result);
    EXPECT_EQ(Analytics::events().size(), 1);

    status = 200;
    result.reset();
    Analytics::send([&](bool ok) { result = ok; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return result.has_value(); }, 20));
    EXPECT_TRUE(*result);
    EXPECT_TRUE(Analytics::events().isEmpty());
    // Both uploads reached the server. The refused one still counts, and the second carried the
    // same single kept event.
    ASSERT_EQ(received.size(), 2);
    EXPECT_EQ(received[1].value("appKey").toString(), "appkey");
    EXPECT_EQ(received[1].value("userId").toString(), "playerID");
    const QJsonArray events = received[1].value("events").toArray();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].toObject().value("page").toString(), "KTHomeController");
    EXPECT_EQ(events[0].toObject().value("kind").toString(), "begin");
}

// With no endpoint set, send answers false at once, inside the call, and keeps the event.
TEST_F(ServicesTest, AnalyticsWithoutEndpointOnlyKeeps)
{
    Analytics::beginPageView("X");
    bool called = false, ok = true;
    Analytics::send([&](bool r) { called = true; ok = r; });
    EXPECT_TRUE(called);
    EXPECT_FALSE(ok);
    EXPECT_EQ(Analytics::events().size(), 1);
}

// Logins that never reach a server: the answer comes on the event loop, and
// nothing is connected. Names that would change what the address means are refused.
TEST_F(ServicesTest, MessagingLoginRefusesWhatCannotReachAServer)
{
    using kit::Messaging;
    // The helper checks that the answer never comes inside login itself, then runs the event loop
    // until the callback fires or the wait limit passes.
    auto answer = [](const QString& user, const QString& password) {
        std::optional<Messaging::Error> got;
        bool called = false;
        Messaging::login(user, password, [&](std::optional<Messaging::Error> e) {
            called = true;
            got = e;
        });
        EXPECT_FALSE(called); // never inside the call
        EXPECT_TRUE(testing_support::waitUntil([&] { return called; }, 2));
        return got;
    };
    // Before registerApp, a login answers NotRegistered.
    auto e = answer("u", "p");
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->code, Messaging::Error::NotRegistered);

    // Port 1 on the loopback has no listener. The refused names below fail with InvalidCredentials
    // while the client stays in Failed and opens no socket.
    Messaging::registerApp("org#app", "istore_dev", {{"host", "127.0.0.1"}, {"port", 1}, {"domain", "localhost"}});
    const struct {
        const char* user;
        const char* password;
    } refused[] = {{"u", ""}, {"", "p"}, {"evil@other.host", "p"}, {"u/resource", "p"}, {"a b", "p"}};
    for (const auto& c : refused) {
        e = answer(c.user, c.password);
        ASSERT_TRUE(e.has_value()) << c.user;
        EXPECT_EQ(e->code, Messaging::Error::InvalidCredentials) << c.user;
        EXPECT_EQ(Messaging::client()->state(), kit::MessagingClient::State::Failed);
        EXPECT_FALSE(Messaging::client()->hasSocket());
    }

    // Going to the background deactivates the client, and coming back to the foreground
    // reactivates it.
    Messaging::applicationDidEnterBackground();
    EXPECT_TRUE(Messaging::isInBackground());
    EXPECT_FALSE(Messaging::client()->isActive());
    Messaging::applicationWillEnterForeground();
    EXPECT_FALSE(Messaging::isInBackground());
    EXPECT_TRUE(Messaging::client()->isActive());
}

// The XMPP library (and the TLS library it brings) is opened when the client
// first connects, not when the application starts or the client is made.
TEST_F(ServicesTest, MessagingOpensItsXmppLibraryOnlyWhenItFirstConnects)
{
    using kit::Messaging;
    ASSERT_FALSE(testing_support::isLibraryMapped("libstrophe.so"));
    // Registering makes the client but does not yet map the library.
    Messaging::registerApp("org#app", "istore_dev", {{"host", "127.0.0.1"}, {"port", 1}, {"domain", "localhost"}});
    ASSERT_NE(Messaging::client(), nullptr);
    EXPECT_FALSE(testing_support::isLibraryMapped("libstrophe.so"));

    // Nothing listens on port 1: the attempt is made, with the library, and fails.
    std::optional<Messaging::Error> got;
    bool called = false;
    Messaging::login("u", "p", [&](std::optional<Messaging::Error> e) {
        called = true;
        got = e;
    });
    // The connection attempt to port 1 fails with an error, and by then the library is mapped and
    // its function table is loaded.
    ASSERT_TRUE(testing_support::waitUntil([&] { return called; }, 10));
    EXPECT_TRUE(got.has_value());
    EXPECT_TRUE(testing_support::isLibraryMapped("libstrophe.so"));
    EXPECT_NE(kit::StropheLibrary::functions(), nullptr);
}

TEST_F(ServicesTest, ShareClientTakesOnlyUrlsOfItsRegisteredPlatforms)
{
    ShareClient::setAppKey("appkey");
    // Each platform takes URLs whose scheme is built from its registered id: "wx" followed by the
    // id for WeChat, "tencent" for QQ and "wb" for Weibo.
    ShareClient::registerPlatform(ShareClient::Platform::WeChat, {"wx60d711b264fd7911", "topsecret", "http://x"});
    ShareClient::registerPlatform(ShareClient::Platform::QQ, {"1105538127", "", "http://x"});
    ShareClient::registerPlatform(ShareClient::Platform::Weibo, {"3921700954", "s", "http://r"});

    struct Case {
        const char* url;
        bool taken;
    } cases[] = {
        {"wx60d711b264fd7911://oauth?code=1", true},
        {"tencent1105538127://qzapp/mqzone/0", true},
        {"wb3921700954://response", true},
        {"wx0000000000000000://oauth", false},
        {"veltora://safepay/?resultStatus=9000", false},
        {"", false},
    };
    // An unregistered id, a payment scheme and an empty URL are all refused.
    for (const Case& c : cases)
        EXPECT_EQ(ShareClient::handleOpenUrl(QUrl(c.url)), c.taken) << c.url;

    // No platform client is installed in the test environment.
    for (auto p : {ShareClient::Platform::WeChat, ShareClient::Platform::QQ, ShareClient::Platform::Weibo})
        EXPECT_FALSE(ShareClient::isClientInstalled(p));
    // Secrets never reach the log.
    EXPECT_FALSE(ServiceCallLog::entries().join('\n').contains("topsecret"));
    // The registration itself still holds the secret, even though the call log never contains it.
    EXPECT_EQ(ShareClient::registration(ShareClient::Platform::WeChat).appSecret, "topsecret");
}

TEST_F(ServicesTest, PaymentClientAnswersTheResultQuery)
{
    QVariantMap result;
    // The callback runs before the call returns and receives the URL's query items as a map. One
    // result is kept, and exactly one log entry is written, naming the URL's host.
    kit::PaymentClient::processPaymentResult(QUrl("veltora://safepay/?resultStatus=9000&memo=ok"),
                                             [&](const QVariantMap& r) { result = r; });
    EXPECT_EQ(result.value("resultStatus").toString(), "9000");
    EXPECT_EQ(result.value("memo").toString(), "ok");
    ASSERT_EQ(kit::PaymentClient::results().size(), 1);
    EXPECT_EQ(ServiceCallLog::entries("PaymentClient."), QStringList({"PaymentClient.processPaymentResult safepay"}));
}

} // namespace
