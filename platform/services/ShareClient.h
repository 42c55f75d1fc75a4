#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class QObject;

namespace kit {

// The share and social-login client: WeChat, QQ and Weibo (with WeChat
// moments, Qzone and Alipay friends as further share targets). Credentials
// are registered once at start; it sees every URL the application is opened
// with first, and takes those that come back from one of its registered
// platforms. On a desktop none of the platforms' own clients is installed.
class ShareClient {
public:
    enum class Platform { WeChat, WeChatMoments, QQ, Qzone, Weibo, AlipayFriends };

    struct Registration {
        QString appId;        // WeChat / QQ app id, Weibo app key
        QString appSecret;    // secret: kept in memory, never logged
        QString redirectUrl;  // the share link or the Weibo redirect URL
    };

    static void setAppKey(const QString& appKey);
    static void registerPlatform(Platform platform, const Registration& registration);

    // Answers whether the URL came back from a registered platform (its scheme
    // is that platform's callback scheme: the WeChat app id, "tencent" + the
    // QQ app id, "wb" + the Weibo app key); only then is it taken.
    static bool handleOpenUrl(const QUrl& url);

    static bool isClientInstalled(Platform platform);
    // A desktop has none of the platforms' clients; tests and the demo may
    // say that one is there (WeChat moments and Qzone go with WeChat and QQ).
    // A share to an installed client succeeds.
    static void setClientInstalled(Platform platform, bool installed);
    // Every share asked for since the last reset, in order.
    struct Share {
        Platform platform;
        QString text;
        QString imageName;
    };
    static QList<Share> shares();

    struct Result {
        bool ok = false;
        QString error;
    };
    // Shares text with a bundled picture; without the platform's client the
    // share fails with an error text.
    static void share(Platform platform, const QString& text, const QString& imageName,
                      std::function<void(const Result&)> done = {});

    // ---- Social login. None of the platforms' own clients runs here: a
    // platform's login answers the identity configured for it (tests and the
    // demo set one), else a cancellation. Platforms are named as the login
    // asks for them: "sina", "wxsession", "qq".
    static constexpr int kLoginSuccess = 200;
    static constexpr int kLoginCancelled = 5010;
    struct SocialAccount {
        QString usid;     // the platform's user id
        QString userName;
        QString iconURL;  // may be empty
        // The access token the platform's login handed out: what a server
        // asks the platform (or its stand-in) to vouch for. Never logged.
        QString accessToken;
    };
    // Sets what the next logins on the platform answer (nullopt: cancelled).
    static void setLoginIdentity(const QString& platformName, std::optional<SocialAccount> identity);
    // Runs the platform's authorisation and reports its response code once,
    // later on the main thread, while `context` lives. On success the
    // identity is kept as the platform's social account.
    static void login(const QString& platformName, QObject* context, std::function<void(int responseCode)> done);
    // The social account a successful login kept for the platform.
    static std::optional<SocialAccount> socialAccount(const QString& platformName);

    static QString appKey();
    static bool isRegistered(Platform platform);
    static Registration registration(Platform platform);
    static QString name(Platform platform);

    static void reset();
};

} // namespace kit
