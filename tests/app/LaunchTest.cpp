#include "platform/net/ImageCache.h"
#include "app/AppDelegate.h"
#include "app/KTSliderController.h"
#include "common/net/AppConfig.h"
#include "common/account/KTAccountTool.h"
#include "platform/core/time/Clock.h"
#include "platform/core/data/NotificationCenter.h"
#include "platform/media/engine/MediaEngine.h"
#include "platform/net/HttpTask.h"
#include "platform/net/NetworkEngine.h"
#include "platform/services/Analytics.h"
#include "platform/services/Messaging.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/Settled.h"
#include "platform/services/PaymentClient.h"
#include "platform/services/PublishingEnvironment.h"
#include "platform/services/ServiceCallLog.h"
#include "platform/services/ShareClient.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/screens/TabBarController.h"
#include "platform/ui/view/Window.h"
#include "standin/Standin.h"
#include "tests/support/Fences.h"
#include "tests/support/RawHttpServer.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>

using kit::ServiceCallLog;

namespace {

const char* const GuestPath = "Api/User/accesstoken/username/userpwd/";

// Records whether an account was stored when the window was built.
class ObservedDelegate : public AppDelegate {
public:
    void loginMainWindow() override
    {
        ++windowsBuilt;
        accountStoredBeforeWindow = KTAccountTool::account().has_value();
        AppDelegate::loginMainWindow();
    }
    int windowsBuilt = 0;
    bool accountStoredBeforeWindow = false;
};

class LaunchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(standin_.start());
        qputenv("VELTORA_API_BASEURL", standin_.apiBaseUrl().toUtf8());
        AppConfig::reload();
        KTAccountTool::removeAccount();
        ServiceCallLog::clear();
        kit::Analytics::reset();
        kit::Messaging::reset();
        kit::ShareClient::reset();
        kit::PaymentClient::reset();
        kit::PublishingEnvironment::reset();
        delegate_ = std::make_unique<ObservedDelegate>();
    }
    void TearDown() override
    {
        delegate_.reset();
        KTAccountTool::removeAccount();
        qunsetenv("VELTORA_API_BASEURL");
        AppConfig::reload();
    }
    static void storeAccount()
    {
        KTAccountTool::saveAccount(KTAccount::accountWithDict(
            QJsonObject{{"token", "stored-token"}, {"type", "2"}, {"expires", 7200}}));
    }

    testing_support::VirtualClock clock_;
    standin::Standin standin_;
    std::unique_ptr<ObservedDelegate> delegate_;
};

TEST_F(LaunchTest, StoredAccountBuildsTheWindowDuringLaunchWithoutARequest)
{
    storeAccount();
    EXPECT_TRUE(delegate_->applicationDidFinishLaunchingWithOptions());

    kit::Window* window = delegate_->window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isKeyWindow());
    auto* slider = qobject_cast<KTSliderController*>(window->rootViewController());
    ASSERT_NE(slider, nullptr);
    ASSERT_NE(slider->centerViewController(), nullptr);
    EXPECT_EQ(slider->centerViewController()->asTabBarController()->viewControllers().size(), 4);

    // Components: publishing environment, share registration and analytics
    // start, then messaging registration.
    const int publishing = ServiceCallLog::indexOf("PublishingEnvironment.initialize");
    const int share = ServiceCallLog::indexOf("ShareClient.setAppKey");
    const int analytics = ServiceCallLog::indexOf("Analytics.start");
    const int messaging = ServiceCallLog::indexOf("Messaging.registerApp");
    ASSERT_GE(publishing, 0);
    EXPECT_LT(publishing, share);
    EXPECT_LT(share, analytics);
    EXPECT_LT(analytics, messaging);
    EXPECT_EQ(kit::Messaging::pushCertificate(), "istore_dev");
    EXPECT_TRUE(kit::Messaging::options().value("consoleLog").toBool());
    EXPECT_EQ(kit::Analytics::config().channel, "App Store");
    EXPECT_EQ(kit::Analytics::userId(), "playerID");
    EXPECT_FALSE(kit::Analytics::appVersion().isEmpty());
    EXPECT_TRUE(kit::ShareClient::isRegistered(kit::ShareClient::Platform::WeChat));
    EXPECT_TRUE(kit::ShareClient::isRegistered(kit::ShareClient::Platform::QQ));
    EXPECT_TRUE(kit::ShareClient::isRegistered(kit::ShareClient::Platform::Weibo));

    ASSERT_TRUE(testing_support::httpSettled());
    EXPECT_EQ(standin_.api().requestCount(GuestPath), 0);
}

// What the first window needs is all that start-up loads: the media engine
// (FFmpeg, Qt Multimedia) waits for a room, and the tabs not on show (the
// data tab's web page among them) for their first showing.
TEST_F(LaunchTest, StartUpLoadsOnlyWhatTheFirstScreenShows)
{
    if (kit::MediaEngine::loaded() || kit::NetworkEngine::loaded() || kit::Window::hasPainted())
        GTEST_SKIP() << "an earlier test of this process loaded an engine or painted a window";
    storeAccount();
    ASSERT_TRUE(delegate_->applicationDidFinishLaunchingWithOptions());
    auto* slider = qobject_cast<KTSliderController*>(delegate_->window()->rootViewController());
    ASSERT_NE(slider, nullptr);
    kit::TabBarController* tabs = slider->centerViewController()->asTabBarController();
    ASSERT_EQ(tabs->viewControllers().size(), 4);
    // The home tab's request waits for the window's first paint, and with it
    // the network engine and its libraries.
    EXPECT_GT(kit::HttpTask::pendingCount(), 0);
    EXPECT_EQ(kit::NetworkEngine::loaded(), nullptr);
    EXPECT_FALSE(testing_support::isLibraryMapped(kit::NetworkEngine::kLibraryName));
    // Whatever start-up set going (the home tab's requests and what their
    // replies start) has come to rest.
    ASSERT_TRUE(testing_support::settled());
    ASSERT_TRUE(testing_support::picturesSettled());

    EXPECT_TRUE(tabs->viewControllers().at(0)->isViewLoaded());
    for (int i = 1; i < 4; ++i)
        EXPECT_FALSE(tabs->viewControllers().at(i)->isViewLoaded()) << "tab " << i;
    EXPECT_EQ(kit::MediaEngine::loaded(), nullptr);
    // Once painted, the requests went out through the engine and came back.
    EXPECT_TRUE(kit::Window::hasPainted());
    EXPECT_NE(kit::NetworkEngine::loaded(), nullptr);
    EXPECT_TRUE(testing_support::isLibraryMapped(kit::NetworkEngine::kLibraryName));
    EXPECT_GT(standin_.api().requestCount("Api/Slideshow/recommentlist/"), 0);

    // Showing a tab loads it as before.
    tabs->setSelectedIndex(1);
    EXPECT_TRUE(tabs->viewControllers().at(1)->isViewLoaded());
}

TEST_F(LaunchTest, GuestLaunchStoresTheAccountThenBuildsTheWindow)
{
    EXPECT_TRUE(delegate_->applicationDidFinishLaunchingWithOptions());
    // Messaging is registered before the reply; no window yet.
    EXPECT_TRUE(kit::Messaging::isRegistered());
    EXPECT_EQ(delegate_->window(), nullptr);

    ASSERT_TRUE(testing_support::waitUntil([&] { return delegate_->window() != nullptr; }, 20));
    EXPECT_EQ(standin_.api().requestCount(GuestPath), 1);
    EXPECT_TRUE(delegate_->accountStoredBeforeWindow);
    const auto account = KTAccountTool::account();
    ASSERT_TRUE(account.has_value());
    EXPECT_FALSE(account->token.isEmpty());
    EXPECT_EQ(account->type, "1");
    EXPECT_LT(ServiceCallLog::indexOf("Messaging.registerApp"),
              ServiceCallLog::indexOf("PublishingEnvironment.initialize"));
    EXPECT_EQ(delegate_->windowsBuilt, 1);
}

// Without a guest account at first start the window is still built, the
// user is told, and the guest request is tried again until it succeeds.
TEST_F(LaunchTest, FailedGuestRequestBuildsTheWindowAndRetries)
{
    struct Case {
        const char* name;
        bool refuse;
        QByteArray body;
    } cases[] = {
        {"no network", true, {}},
        {"other code", false, R"({"code":300,"result":"busy"})"},
        {"null result", false, R"({"code":200,"result":null})"},
        {"no token", false, R"({"code":200,"result":{"type":"1","expires":"86400"}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KTAccountTool::removeAccount();
        delegate_ = std::make_unique<ObservedDelegate>();
        standin_.api().clearLog();
        if (c.refuse)
            standin_.api().refuseConnections();
        else
            standin_.api().script(GuestPath, standin::ScriptedReply::raw(200, "text/html", c.body));

        delegate_->applicationDidFinishLaunchingWithOptions();
        ASSERT_TRUE(testing_support::waitUntil([&] { return delegate_->window() != nullptr; }, 20));
        kit::Window* window = delegate_->window();
        EXPECT_FALSE(KTAccountTool::account().has_value());
        kit::ProgressHUD* hud = kit::ProgressHUD::HUDForView(kit::Window::lastWindow());
        ASSERT_NE(hud, nullptr);
        EXPECT_EQ(hud->labelText(), "请求数据失败");
        EXPECT_TRUE(delegate_->isRetryingGuestAccount());

        // The next attempt comes 2 s later and stores the account; the window stays the one built.
        if (c.refuse) {
            ASSERT_TRUE(standin_.api().acceptConnections());
        }
        const int before = standin_.api().requestCount(GuestPath);
        kit::Clock::advance(1.9);
        ASSERT_TRUE(testing_support::httpSettled());
        EXPECT_EQ(standin_.api().requestCount(GuestPath), before);
        kit::Clock::advance(0.1);
        ASSERT_TRUE(testing_support::waitUntil([] { return KTAccountTool::account().has_value(); }, 20));
        EXPECT_EQ(delegate_->window(), window);
        EXPECT_EQ(delegate_->windowsBuilt, 1);
        EXPECT_FALSE(delegate_->isRetryingGuestAccount());
    }
}

// A guest server that sends a byte now and then keeps the request open until
// its deadline. The window does not wait for it: it is shown within
// kWindowWait (the user told, as after a failure), and once the deadline has
// ended the request the retries go on as after any failure.
TEST_F(LaunchTest, TricklingGuestReplyShowsTheWindowWithinTheBoundThenRetries)
{
    testing_support::RawHttpServer trickle(
        "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 100000\r\n\r\n");
    ASSERT_TRUE(trickle.start());
    qputenv("VELTORA_API_BASEURL", trickle.url("").toUtf8());
    AppConfig::reload();
    delegate_->applicationDidFinishLaunchingWithOptions();
    ASSERT_TRUE(testing_support::waitUntil([&] { return trickle.answered(); }));
    for (double t = 0; t < AppDelegate::kWindowWait; t += 0.5) {
        EXPECT_EQ(delegate_->window(), nullptr) << "at " << t << " s";
        ASSERT_TRUE(trickle.sendByte());
        kit::Clock::advance(0.5);
    }
    ASSERT_NE(delegate_->window(), nullptr);
    kit::ProgressHUD* hud = kit::ProgressHUD::HUDForView(kit::Window::lastWindow());
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->labelText(), "请求数据失败");
    EXPECT_FALSE(KTAccountTool::account().has_value());
    EXPECT_FALSE(delegate_->isRetryingGuestAccount()); // the first request is still under way

    for (int step = 1; step <= 3; ++step) {
        trickle.sendByte();
        kit::Clock::advance(20);
    }
    // The deadline has passed: the request ends (its end may need the clock
    // to move on once more under load) and the retry is set.
    ASSERT_TRUE(testing_support::waitStepping([&] { return delegate_->isRetryingGuestAccount(); }, 10, 0.01));
    EXPECT_EQ(delegate_->windowsBuilt, 1);
}

TEST_F(LaunchTest, RetriesBackOffUpToAMinute)
{
    standin_.api().refuseConnections();
    delegate_->applicationDidFinishLaunchingWithOptions();
    ASSERT_TRUE(testing_support::waitUntil([&] { return delegate_->window() != nullptr; }, 20));
    QList<double> delays;
    for (int i = 0; i < 7; ++i) {
        ASSERT_TRUE(testing_support::waitUntil([&] { return delegate_->isRetryingGuestAccount(); }, 20));
        delays << delegate_->guestRetryDelay();
        // The attempt starts; its refusal may already arrive within this step.
        kit::Clock::advance(delegate_->guestRetryDelay());
    }
    EXPECT_EQ(delays, QList<double>({2, 4, 8, 16, 32, 60, 60}));
}

TEST_F(LaunchTest, IncomingUrlRule)
{
    delegate_->umLogin();
    const QString wechat = AppConfig::wechatAppId();
    const QString own = AppConfig::alipayScheme();
    struct Case {
        QString url;
        bool answer;
        bool payment;
    } cases[] = {
        {wechat + "://oauth?code=1", true, false},
        {wechat + "://safepay/?resultStatus=9000", true, false},
        {own + "://safepay/?resultStatus=9000", false, true},
        {own + "://platformapi/startapp", false, false},
        {"https://safepay/?resultStatus=9000", false, false},
        {"othervendor://safepay/?resultStatus=9000", false, false},
    };
    for (const Case& c : cases) {
        kit::PaymentClient::reset();
        EXPECT_EQ(delegate_->applicationOpenURLSourceApplicationAnnotation(QUrl(c.url)), c.answer) << c.url.toStdString();
        EXPECT_EQ(kit::PaymentClient::results().size(), c.payment ? 1 : 0) << c.url.toStdString();
    }
}

TEST_F(LaunchTest, LifeCycleEventsReachTheirComponents)
{
    delegate_->applicationDidEnterBackground();
    EXPECT_TRUE(kit::Messaging::isInBackground());
    delegate_->applicationWillEnterForeground();
    EXPECT_FALSE(kit::Messaging::isInBackground());

    int warnings = 0;
    QObject context;
    kit::NotificationCenter::defaultCenter().observe(AppDelegate::MemoryWarningNotification, &context,
                                                     [&](const kit::Notification&) { ++warnings; });
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    kit::ImageCache::shared()->store(picture, "http://pictures.test/a.png", /*toDisk=*/false);
    ASSERT_FALSE(kit::ImageCache::shared()->imageFromMemory("http://pictures.test/a.png").isNull());

    delegate_->applicationDidReceiveMemoryWarning();
    EXPECT_EQ(warnings, 1);
    // The picture cache gave its memory back.
    EXPECT_TRUE(kit::ImageCache::shared()->imageFromMemory("http://pictures.test/a.png").isNull());
}

} // namespace
