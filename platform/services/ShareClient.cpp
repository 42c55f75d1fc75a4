/*
 * Stands in for the share and social-login client in memory. One process-wide State holds the app
 * key, registrations, installed clients, recorded shares, configured login identities and kept
 * accounts, and reset replaces it whole. Registrations decide which URLs handleOpenUrl takes,
 * installed clients decide which shares succeed, and setLoginIdentity decides what a later login
 * answers; a successful login copies that identity into accounts for socialAccount. Several calls
 * also append a line to the service call log, where a secret appears only as present or absent.
 */
#include "platform/services/ShareClient.h"

#include "platform/services/ServiceCallLog.h"

#include "platform/core/time/MainQueue.h"

#include <QHash>
#include <QSet>

namespace kit {

namespace {

struct State {
    QString appKey;
    QHash<int, ShareClient::Registration> platforms;
    QSet<int> installed;
    QList<ShareClient::Share> shares;
    QHash<QString, ShareClient::SocialAccount> identities; // what a login answers
    QHash<QString, ShareClient::SocialAccount> accounts;   // kept after a login
};

State& state()
{
    static State s;
    return s;
}

// For example, QQ with app id "ABC" gives "tencentabc", lowercased to compare with the lowercased
// URL scheme. A missing app id or any other platform gives an empty scheme.
QString callbackScheme(ShareClient::Platform p, const ShareClient::Registration& r)
{
    if (r.appId.isEmpty())
        return {};
    switch (p) {
    case ShareClient::Platform::WeChat:
        return r.appId.toLower();
    case ShareClient::Platform::QQ:
        return "tencent" + r.appId.toLower();
    case ShareClient::Platform::Weibo:
        return "wb" + r.appId.toLower();
    default:
        return {};
    }
}

} // namespace

void ShareClient::setAppKey(const QString& appKey)
{
    state().appKey = appKey;
    ServiceCallLog::record("ShareClient.setAppKey");
}

void ShareClient::registerPlatform(Platform platform, const Registration& registration)
{
    state().platforms.insert(int(platform), registration);
    ServiceCallLog::record(QString("ShareClient.registerPlatform %1 secret=%2")
                               .arg(name(platform),
                                    registration.appSecret.isEmpty() ? "absent" : "present"));
}

bool ShareClient::handleOpenUrl(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    bool taken = false;
    // An empty scheme is refused without a search, so it never matches a platform whose callback
    // scheme is empty.
    if (!scheme.isEmpty()) {
        const auto& platforms = state().platforms;
        // The loop stops at the first registration whose scheme matches. The log then records the
        // scheme as given, not lowercased.
        for (auto it = platforms.begin(); it != platforms.end() && !taken; ++it)
            taken = callbackScheme(Platform(it.key()), it.value()) == scheme;
    }
    ServiceCallLog::record(QString("ShareClient.handleOpenUrl %1 %2")
                               .arg(url.scheme(), taken ? "taken" : "refused"));
    return taken;
}

namespace {
// Maps a share target onto the client that carries it. Marking WeChatMoments installed therefore
// inserts WeChat, and a WeChat client makes Moments count as installed too.
ShareClient::Platform clientOf(ShareClient::Platform platform)
{
    switch (platform) {
    case ShareClient::Platform::WeChatMoments: return ShareClient::Platform::WeChat;
    case ShareClient::Platform::Qzone: return ShareClient::Platform::QQ;
    default: return platform;
    }
}
} // namespace

bool ShareClient::isClientInstalled(Platform platform)
{
    ServiceCallLog::record("ShareClient.isClientInstalled " + name(platform));
    return state().installed.contains(int(clientOf(platform)));
}

void ShareClient::setClientInstalled(Platform platform, bool installed)
{
    if (installed)
        state().installed.insert(int(clientOf(platform)));
    else
        state().installed.remove(int(clientOf(platform)));
}

QList<ShareClient::Share> ShareClient::shares() { return state().shares; }

void ShareClient::share(Platform platform, const QString& text, const QString& imageName,
                        std::function<void(const Result&)> done)
{
    ServiceCallLog::record("ShareClient.share " + name(platform));
    // Each share is recorded before it is checked, so shares() lists failed ones as well.
    state().shares.append(Share{platform, text, imageName});
    Result r;
    // WeChatMoments and Qzone skip the registration check; for them only the carrier's client
    // decides.
    if (!isRegistered(platform) && platform != Platform::WeChatMoments && platform != Platform::Qzone)
        r.error = "platform not registered";
    else if (!state().installed.contains(int(clientOf(platform))))
        r.error = "the " + name(platform) + " client is not installed";
    else
        r.ok = true;
    // The callback runs synchronously, before share returns.
    if (done)
        done(r);
}

QString ShareClient::appKey() { return state().appKey; }
bool ShareClient::isRegistered(Platform platform) { return state().platforms.contains(int(platform)); }
ShareClient::Registration ShareClient::registration(Platform platform)
{
    return state().platforms.value(int(platform));
}

QString ShareClient::name(Platform platform)
{
    switch (platform) {
    case Platform::WeChat: return "wechat";
    case Platform::WeChatMoments: return "wechat-moments";
    case Platform::QQ: return "qq";
    case Platform::Qzone: return "qzone";
    case Platform::Weibo: return "weibo";
    case Platform::AlipayFriends: return "alipay-friends";
    }
    // This is reached only for a value outside the enum, and gives an empty name.
    return {};
}

void ShareClient::setLoginIdentity(const QString& platformName, std::optional<SocialAccount> identity)
{
    if (identity)
        state().identities.insert(platformName, *identity);
    else
        state().identities.remove(platformName);
}

void ShareClient::login(const QString& platformName, QObject* context, std::function<void(int)> done)
{
    ServiceCallLog::record(QString("ShareClient.login %1").arg(platformName));
    // The identity is looked up when the queued call runs, not when login is called, so a
    // setLoginIdentity made in between decides the answer. A cancelled login leaves an account
    // kept earlier in place.
    MainQueue::async(context, [platformName, done = std::move(done)] {
        const auto it = state().identities.constFind(platformName);
        int code = kLoginCancelled;
        if (it != state().identities.constEnd()) {
            state().accounts.insert(platformName, it.value());
            code = kLoginSuccess;
        }
        if (done)
            done(code);
    });
}

std::optional<ShareClient::SocialAccount> ShareClient::socialAccount(const QString& platformName)
{
    const auto it = state().accounts.constFind(platformName);
    if (it == state().accounts.constEnd())
        return std::nullopt;
    return it.value();
}

// Assigning a fresh State drops registrations, installed clients, shares, identities and accounts
// together.
void ShareClient::reset() { state() = State{}; }

} // namespace kit
