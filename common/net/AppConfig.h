#pragma once

#include <QString>
#include <QStringList>

// The application's configuration: compiled-in defaults, each of which a
// settings file or an environment variable can override so that tests and the
// demo point the application at the local stand-in service.
//
// Lookup order for a key such as "api/baseUrl":
//   1. the environment variable VELTORA_API_BASEURL (key upper-cased, '/' -> '_')
//   2. the settings file: $VELTORA_CONFIG, else <application root>/settings.ini
//   3. the compiled-in default.
// Secrets have no compiled-in value: they are empty unless a setting gives one.
class AppConfig {
public:
    static QString value(const QString& key);
    static int intValue(const QString& key);

    // The API server's base URL, ending in "/": request URLs are base + "Api/...".
    static QString apiBaseUrl();
    // The room WebSocket server.
    static QString roomHost();
    static int roomPort();

    static QString analyticsAppKey();
    static QString analyticsEndpoint();
    static QString messagingAppKey();
    static QString wechatAppId();
    static QString wechatAppSecret();   // secret
    static QString qqAppId();
    static QString qqAppKey();          // secret
    static QString weiboAppKey();
    static QString weiboAppSecret();    // secret
    // The product's web page, the link of shares, and the Weibo sign-on redirect.
    static QString shareWebUrl();
    static QString weiboRedirectUrl();
    static QString smsGatewayUrl();
    static QString smsGatewayUid();
    static QString smsGatewayPassword(); // secret
    static QString receiptCheckUrl();
    static QStringList productIds();
    // The messaging (XMPP) server of the customer-service chat: address and
    // port of its client service, and its domain.
    static QString messagingHost();
    static int messagingPort();
    static QString messagingDomain();
    // The certificate file the server's must come from; whether TLS is required.
    static QString messagingCaFile();
    static bool messagingRequiresTls();

    // The platform store's service (in-app purchase); empty: no store.
    static QString storeUrl();
    // The payment service: its cashier, the merchant's configuration and the
    // application's return scheme. The private key is a secret (base64 of
    // the PKCS#1 DER on one line, or PEM).
    static QString payCashierUrl();
    static QString alipayPartner();
    static QString alipaySeller();
    static QString alipayPrivateKey(); // secret
    static QString alipayTradeNo();
    static QString alipayNotifyUrl();
    static QString alipayShowUrl();
    // The application's own URL scheme: the payment client returns on it, and
    // incoming payment results are taken on no other.
    static QString alipayScheme();

    // The outside quote service's host, ending in "/": requests are base + "wsDB_API2/...".
    static QString quoteBaseUrl();
    // The web picture of a chat code that the emoticon list does not know.
    static QString chatFaceFallbackUrl();
    // The contact QQ number and e-mail address sent with every feedback.
    static QString feedbackQQ();
    static QString feedbackEmail();
    // The telephone number the SMS code's message names for questions.
    static QString smsContactPhone();

    // Drops cached settings (tests change the environment between cases).
    static void reload();
};
