/*
 * Each configuration key is resolved through three layers: an environment variable named after the
 * key, then an INI settings file, then a built-in default table. A non-empty environment value
 * wins, then any key present in the file, then the default. The settings file is opened lazily on
 * first use and cached, and reload drops it so the next lookup reopens it. Typed accessors wrap
 * value for each key, and a key absent from all three layers comes back as an empty string or
 * zero.
 */
#include "common/net/AppConfig.h"

#include "platform/core/data/Folders.h"
#include "platform/core/data/StoredFile.h"

#include <QFile>
#include <QHash>
#include <QSettings>
#include <memory>

namespace {

// The table is built once, on first call; a key missing here yields an empty QString from
// QHash::value.
const QHash<QString, QString>& defaults()
{
    static const QHash<QString, QString> d = {
        {"api/baseUrl", "http://api.veltora.tv/"},
        {"room/host", "room.veltora.tv"},
        {"room/port", "7272"},
        {"analytics/appKey", "57ae98a7fe843d76fdafb61e"},
        {"analytics/endpoint", ""},
        {"messaging/appKey", "veltora#veltoralive"},
        {"share/webUrl", "http://www.veltora.tv/"},
        {"weibo/redirectUrl", "http://www.veltora.tv/weibo/callback"},
        {"wechat/appId", "wx7a8c3d2f1b9e4c60"},
        {"qq/appId", "1105538127"},
        {"weibo/appKey", "3921700954"},
        {"sms/url", "http://sms.veltora.tv/sms/"},
        {"sms/uid", ""},
        {"store/receiptUrl", "https://buy.itunes.apple.com/verifyReceipt"},
        {"store/productIds", "com.quillon.gift1,com.quillon.gift2,com.quillon.gift3"},
        {"store/url", ""},
        {"pay/cashierUrl", "https://mapi.alipay.com/gateway/pay"},
        {"alipay/partner", "2088721004518833"},
        {"alipay/seller", "pay@veltora.tv"},
        {"alipay/tradeNo", "VT20161213A7F3K9Q2M5X8B1D"},
        {"alipay/notifyUrl", "http://notify.veltora.tv/index.php?mod=api&name=api&do=alicallback"},
        {"alipay/showUrl", "m.alipay.com"},
        {"alipay/scheme", "veltoraliveorder"},
        {"messaging/host", "im.veltora.tv"},
        {"messaging/port", "5222"},
        {"messaging/domain", "veltora.tv"},
        // TLS with the server's certificate checked against this file (empty:
        // the system's certificates); "0" lets a server without TLS be used,
        // with a SCRAM login only.
        {"messaging/caFile", ""},
        {"messaging/requireTls", "1"},
        {"quote/baseUrl", "http://quote.veltora.tv/"},
        {"chat/faceFallbackUrl", "http://www.veltora.tv/cssimg/face/0.gif"},
        {"feedback/qq", "800012345"},
        {"feedback/email", "service@veltora.tv"},
        {"sms/contactPhone", "400-000-0000"},
    };
    return d;
}

std::unique_ptr<QSettings>& settings()
{
    static std::unique_ptr<QSettings> s;
    // The file is created on the first call and again after reload has reset the pointer.
    if (!s) {
        const QString path = qEnvironmentVariable("VELTORA_CONFIG");
        // The file in the application root is checked first: a bad or
        // damaged one is set aside (the defaults stand), or left untouched.
        s = path.isEmpty() ? kit::StoredFile::openSettings(kit::Folders::root() + "/settings.ini")
                           : std::make_unique<QSettings>(path, QSettings::IniFormat);
    }
    return s;
}

// The key is upper-cased, slashes become underscores and the prefix is added, so "room/port"
// becomes VELTORA_ROOM_PORT.
QString envName(const QString& key)
{
    QString k = key.toUpper();
    k.replace('/', '_');
    return "VELTORA_" + k;
}

} // namespace

QString AppConfig::value(const QString& key)
{
    // An environment variable set to an empty string is treated as unset, so the lookup falls
    // through to the next layer.
    const QByteArray env = qgetenv(envName(key).toUtf8().constData());
    if (!env.isEmpty())
        return QString::fromUtf8(env);
    auto& s = settings();
    // This checks presence, not emptiness: a key present in the file overrides the default even
    // when its value there is empty.
    if (s->contains(key))
        return s->value(key).toString();
    return defaults().value(key);
}

// Non-numeric text and missing keys both give 0; a port of "abc" becomes 0.
int AppConfig::intValue(const QString& key) { return value(key).toInt(); }

QString AppConfig::apiBaseUrl()
{
    QString u = value("api/baseUrl");
    if (!u.endsWith('/'))
        u += '/';
    return u;
}
QString AppConfig::roomHost() { return value("room/host"); }
int AppConfig::roomPort() { return intValue("room/port"); }
QString AppConfig::analyticsAppKey() { return value("analytics/appKey"); }
QString AppConfig::analyticsEndpoint() { return value("analytics/endpoint"); }
QString AppConfig::messagingAppKey() { return value("messaging/appKey"); }
QString AppConfig::wechatAppId() { return value("wechat/appId"); }
// This key has no default, so it is empty unless set in the environment or in the file.
QString AppConfig::wechatAppSecret() { return value("wechat/appSecret"); }
QString AppConfig::qqAppId() { return value("qq/appId"); }
QString AppConfig::qqAppKey() { return value("qq/appKey"); }
QString AppConfig::weiboAppKey() { return value("weibo/appKey"); }
QString AppConfig::weiboAppSecret() { return value("weibo/appSecret"); }
QString AppConfig::shareWebUrl() { return value("share/webUrl"); }
QString AppConfig::weiboRedirectUrl() { return value("weibo/redirectUrl"); }
QString AppConfig::smsGatewayUrl() { return value("sms/url"); }
QString AppConfig::smsGatewayUid() { return value("sms/uid"); }
QString AppConfig::smsGatewayPassword() { return value("sms/password"); }
QString AppConfig::receiptCheckUrl() { return value("store/receiptUrl"); }
// Splits on commas and drops empty parts, so "a,,b," gives two ids and an empty value gives an
// empty list.
QStringList AppConfig::productIds() { return value("store/productIds").split(',', Qt::SkipEmptyParts); }

QString AppConfig::storeUrl() { return value("store/url"); }
QString AppConfig::payCashierUrl() { return value("pay/cashierUrl"); }
QString AppConfig::alipayPartner() { return value("alipay/partner"); }
QString AppConfig::alipaySeller() { return value("alipay/seller"); }
QString AppConfig::alipayPrivateKey() { return value("alipay/privateKey"); }
QString AppConfig::alipayTradeNo() { return value("alipay/tradeNo"); }
QString AppConfig::alipayNotifyUrl() { return value("alipay/notifyUrl"); }
QString AppConfig::alipayShowUrl() { return value("alipay/showUrl"); }
QString AppConfig::alipayScheme() { return value("alipay/scheme"); }
QString AppConfig::quoteBaseUrl() { return value("quote/baseUrl"); }
QString AppConfig::chatFaceFallbackUrl() { return value("chat/faceFallbackUrl"); }
QString AppConfig::feedbackQQ() { return value("feedback/qq"); }
QString AppConfig::feedbackEmail() { return value("feedback/email"); }

QString AppConfig::smsContactPhone() { return value("sms/contactPhone"); }

// Only the file layer is refreshed; environment variables are read again on every lookup anyway,
// and the defaults never change.
void AppConfig::reload() { settings().reset(); }
QString AppConfig::messagingHost() { return value("messaging/host"); }
int AppConfig::messagingPort() { return intValue("messaging/port"); }
QString AppConfig::messagingDomain() { return value("messaging/domain"); }
QString AppConfig::messagingCaFile() { return value("messaging/caFile"); }
// Any value other than exactly "0", including an empty one, requires TLS.
bool AppConfig::messagingRequiresTls() { return value("messaging/requireTls") != QLatin1String("0"); }
