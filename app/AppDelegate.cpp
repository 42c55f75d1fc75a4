#include "app/AppDelegate.h"
#include "app/AppScreens.h"

#include "platform/net/ImageLoader.h"

#include "app/KTSliderController.h"
#include "common/AppConfig.h"
#include "common/HUDHelper.h"
#include "common/JXHTTPTool.h"
#include "common/KTAccount.h"
#include "common/KTAccountTool.h"
#include "platform/core/Json.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Timer.h"
#include "platform/services/Analytics.h"
#include "platform/services/Messaging.h"
#include "platform/services/PaymentClient.h"
#include "platform/services/PublishingEnvironment.h"
#include "platform/services/ShareClient.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonObject>
#include "ResourcesDir.h"

const char* const AppDelegate::MemoryWarningNotification = "ApplicationDidReceiveMemoryWarning";

namespace {
const double MaxGuestRetryDelay = 60.0;
}

AppDelegate::AppDelegate(QObject* parent) : QObject(parent)
{
    AppScreens::registerAll();
    // The application's own pictures.
    QStringList paths = kit::Image::searchPaths();
    if (!paths.contains(QStringLiteral(VELTORA_RESOURCES))) {
        paths.append(QStringLiteral(VELTORA_RESOURCES));
        kit::Image::setSearchPaths(paths);
    }
}

AppDelegate::~AppDelegate() = default;

bool AppDelegate::applicationDidFinishLaunchingWithOptions(const QVariantMap& launchOptions)
{
    Q_UNUSED(launchOptions);
    if (KTAccountTool::account())
        loginMainWindow();
    else
        requestGuestAccount();

    // The messaging client starts in both cases, before any reply can arrive.
    kit::Messaging::registerApp(AppConfig::messagingAppKey(), "istore_dev", {{"consoleLog", true}});
    return true;
}

void AppDelegate::requestGuestAccount()
{
    const QString url = AppConfig::apiBaseUrl() + "Api/User/accesstoken/username/userpwd/";
    JXHTTPTool::GET(
        url, {}, nullptr,
        [this](const QJsonValue& json) {
            const QJsonObject reply = json.toObject();
            const auto guest = kit::Json::intValue(reply.value("code")) == 200
                                   ? KTAccount::accountFromResult(reply.value("result"))
                                   : std::nullopt;
            if (!guest) {
                guestAccountFailed();
                return;
            }
            // A retry never replaces an account that a login stored meanwhile.
            if (failures_ == 0 || !KTAccountTool::account())
                KTAccountTool::saveAccount(*guest);
            failures_ = 0;
            retrying_ = false;
            if (!window_)
                loginMainWindow();
        },
        [this](const auto&) { guestAccountFailed(); }, this);
}

// Without a guest account the application would stay without a window for
// the whole run. Instead the window is built at the first failure, the user
// is told, and the request is tried again in the background (2 s, doubling up
// to a minute) until an account is stored.
void AppDelegate::guestAccountFailed()
{
    if (!window_) {
        loginMainWindow();
        HUDHelper::showError("请求数据失败");
    }
    if (KTAccountTool::account())
        return; // a login has stored an account meanwhile
    retryDelay_ = failures_ == 0 ? 2.0 : std::min(retryDelay_ * 2, MaxGuestRetryDelay);
    ++failures_;
    retrying_ = true;
    kit::Timer::singleShot(retryDelay_, this, [this] {
        retrying_ = false;
        if (!KTAccountTool::account())
            requestGuestAccount();
    });
}

void AppDelegate::loginMainWindow()
{
    window_ = std::make_unique<kit::Window>(kit::Screen::mainBounds());
    window_->setRootViewController(new KTSliderController());
    window_->makeKeyAndVisible();

    kit::PublishingEnvironment::initialize();
    umLogin();
    umStatic();
}

void AppDelegate::umLogin()
{
    using kit::ShareClient;
    // The share service shares the analytics service's app key.
    ShareClient::setAppKey(AppConfig::analyticsAppKey());
    const QString webUrl = AppConfig::shareWebUrl();
    ShareClient::registerPlatform(ShareClient::Platform::WeChat,
                                  {AppConfig::wechatAppId(), AppConfig::wechatAppSecret(), webUrl});
    ShareClient::registerPlatform(ShareClient::Platform::QQ, {AppConfig::qqAppId(), AppConfig::qqAppKey(), webUrl});
    ShareClient::registerPlatform(ShareClient::Platform::Weibo, {AppConfig::weiboAppKey(), AppConfig::weiboAppSecret(),
                                                                 AppConfig::weiboRedirectUrl()});
}

void AppDelegate::umStatic()
{
    kit::Analytics::setEndpoint(AppConfig::analyticsEndpoint());
    QString version = QCoreApplication::applicationVersion();
    if (version.isEmpty())
        version = "1.0";
    kit::Analytics::setAppVersion(version);
    kit::Analytics::profileSignIn("playerID");
    kit::Analytics::start({AppConfig::analyticsAppKey(), "App Store"});
}

void AppDelegate::applicationDidReceiveMemoryWarning()
{
    // The picture cache gives back its memory and stops its downloads.
    kit::ImageLoader::shared()->handleMemoryWarning();
    kit::NotificationCenter::defaultCenter().post(MemoryWarningNotification);
}

void AppDelegate::applicationDidEnterBackground()
{
    kit::Messaging::applicationDidEnterBackground();
}

void AppDelegate::applicationWillEnterForeground()
{
    kit::Messaging::applicationWillEnterForeground();
}

bool AppDelegate::applicationOpenURLSourceApplicationAnnotation(const QUrl& url, const QString&, const QVariant&)
{
    const bool taken = kit::ShareClient::handleOpenUrl(url);
    // Payment results come back only on the application's own scheme: another
    // application could otherwise hand in a made-up result.
    if (!taken && url.host() == "safepay"
        && url.scheme().compare(AppConfig::paymentReturnScheme(), Qt::CaseInsensitive) == 0)
        kit::PaymentClient::processPaymentResult(url, [](const QVariantMap&) {});
    return taken;
}
