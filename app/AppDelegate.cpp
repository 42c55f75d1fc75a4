#include "app/AppDelegate.h"
#include "app/AppScreens.h"

#include "platform/net/ImageLoader.h"

#include "app/KTSliderController.h"
#include "common/net/AppConfig.h"
#include "common/helpers/HUDHelper.h"
#include "common/net/JXHTTPTool.h"
#include "common/account/KTAccount.h"
#include "common/account/KTAccountTool.h"
#include "common/account/KTGuestAccount.h"
#include "platform/core/system/ApplicationState.h"
#include "platform/core/data/Json.h"
#include "platform/core/data/NotificationCenter.h"
#include "platform/core/data/StoredFile.h"
#include "platform/net/HttpClient.h"
#include "platform/core/time/Timer.h"
#include "platform/services/Analytics.h"
#include "platform/services/Messaging.h"
#include "platform/services/PaymentClient.h"
#include "platform/services/PaymentQueue.h"
#include "account/wallet/KTPurchaseCoordinator.h"
#include "platform/services/PublishingEnvironment.h"
#include "platform/services/ShareClient.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/view/Window.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonObject>
#include <algorithm>
#include <memory>
#include <utility>
#include "ResourcesDir.h"

const char* const AppDelegate::MemoryWarningNotification = "ApplicationDidReceiveMemoryWarning";

AppDelegate::AppDelegate(QObject* parent) : QObject(parent)
{
    AppScreens::install();
    // The application's own pictures.
    QStringList paths = kit::Image::searchPaths();
    if (!paths.contains(QStringLiteral(VELTORA_RESOURCES))) {
        paths.append(QStringLiteral(VELTORA_RESOURCES));
        kit::Image::setSearchPaths(paths);
    }
    // Their vector pictures as the build drew them at their own size, beside
    // the executable.
    kit::Image::setPredrawnFolder(QStringLiteral(VELTORA_RESOURCES),
                                  QCoreApplication::applicationDirPath() + QStringLiteral("/predrawn"));
}

AppDelegate::~AppDelegate() { kit::StoredFile::setReporter({}); }

bool AppDelegate::applicationDidFinishLaunchingWithOptions(const QVariantMap& launchOptions)
{
    Q_UNUSED(launchOptions);
    if (KTAccountTool::account())
        loginMainWindow();
    else
        requestGuestAccount();

    // The messaging client starts in both cases, before any reply can arrive.
    kit::Messaging::registerApp(AppConfig::messagingAppKey(), "istore_dev",
                                {{"consoleLog", true},
                                 {"host", AppConfig::messagingHost()},
                                 {"port", AppConfig::messagingPort()},
                                 {"domain", AppConfig::messagingDomain()},
                                 {"caFile", AppConfig::messagingCaFile()},
                                 {"requireTls", AppConfig::messagingRequiresTls()}});

    // The store and the payment service. The purchase coordinator observes
    // the store from the start, so a paid transaction left unfinished by an
    // earlier run is credited now.
    kit::PaymentQueue::setStoreUrl(AppConfig::storeUrl());
    kit::PaymentClient::setCashierUrl(AppConfig::payCashierUrl());
    QPointer<AppDelegate> self(this);
    kit::PaymentClient::setUrlOpener([self](const QUrl& url) {
        if (self)
            self->applicationOpenURLSourceApplicationAnnotation(url, QStringLiteral("payment"));
        else
            kit::PaymentClient::processPaymentResult(url);
    });
    KTPurchaseCoordinator::shared()->start();
    return true;
}

void AppDelegate::requestGuestAccount()
{
    if (!guest_) {
        guest_ = new KTGuestAccount(this);
        connect(guest_, &KTGuestAccount::stored, this, [this] {
            if (!window_)
                loginMainWindow();
        });
        // Without a guest account the application would stay without a window
        // for the whole run. Instead the window is built at the first failure,
        // the user is told, and the request is tried again in the background
        // (2 s, doubling up to a minute) until an account is stored.
        connect(guest_, &KTGuestAccount::failed, this, [this] { showWindowWithoutAccount(); });
        // A reply that trickles in holds the request until its deadline; the
        // window does not wait for it.
        kit::Timer::singleShot(kWindowWait, this, [this] { showWindowWithoutAccount(); });
    }
    guest_->fetch();
}

void AppDelegate::showWindowWithoutAccount()
{
    if (window_ || KTAccountTool::account())
        return;
    loginMainWindow();
    HUDHelper::showError("请求数据失败");
}

double AppDelegate::guestRetryDelay() const { return guest_ ? guest_->retryDelay() : 0; }

bool AppDelegate::isRetryingGuestAccount() const { return guest_ && guest_->isRetrying(); }

void AppDelegate::loginMainWindow()
{
    // The first window paints before its screens' requests go out and the
    // network is set up for them: their content arrives with the answers
    // either way. A window that is never painted (kept hidden by the
    // desktop) holds them a second at most.
    const bool holding = !kit::Window::hasPainted();
    if (holding)
        kit::HttpClient::holdRequests();
    window_ = std::make_unique<kit::Window>(kit::Screen::mainBounds());
    window_->setRootViewController(new KTSliderController());
    window_->makeKeyAndVisible();
    if (holding) {
        auto release = [released = std::make_shared<bool>(false)] {
            if (!std::exchange(*released, true))
                kit::HttpClient::releaseRequests();
        };
        kit::Window::afterFirstPaint(nullptr, release);
        kit::Timer::singleShot(kFirstPaintWait, QCoreApplication::instance(), release);
    }

    // A stored file that could not be read (not a file, far too large, or
    // not of its form) has been set aside, or had to stay where it was: the
    // user hears which once the window stands.
    kit::StoredFile::setReporter([](const QList<kit::StoredFile::Damage>& files) {
        const bool allSetAside = std::all_of(files.begin(), files.end(), [](const kit::StoredFile::Damage& d) {
            return !d.setAsideAs.isEmpty();
        });
        HUDHelper::showError(allSetAside ? kStoredFileSetAside : kStoredFileKept);
    });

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
    kit::NotificationCenter::defaultCenter().post(kit::ApplicationState::DidEnterBackgroundNotification);
}

void AppDelegate::applicationWillEnterForeground()
{
    kit::Messaging::applicationWillEnterForeground();
    kit::NotificationCenter::defaultCenter().post(kit::ApplicationState::WillEnterForegroundNotification);
}

bool AppDelegate::applicationOpenURLSourceApplicationAnnotation(const QUrl& url, const QString&, const QVariant&)
{
    const bool taken = kit::ShareClient::handleOpenUrl(url);
    // Payment results come back only on the application's own scheme: another
    // application could otherwise hand in a made-up result.
    if (!taken && url.host() == "safepay"
        && url.scheme().compare(AppConfig::alipayScheme(), Qt::CaseInsensitive) == 0)
        kit::PaymentClient::processPaymentResult(url, [](const QVariantMap&) {});
    return taken;
}
