#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <functional>

namespace kit {

// The payment client. pay() hands a signed order to the payment service's
// cashier (cashierUrl()); the service then opens the application again with
// a result address "<scheme>://safepay/?resultStatus=...", which reaches the
// application's incoming-URL rule (setUrlOpener) and from there
// processPaymentResult. The result is that address's query as a dictionary;
// it goes to the completion given to processPaymentResult and to the
// completion of the pay() waiting for it.
class PaymentClient {
public:
    using Completion = std::function<void(const QVariantMap& result)>;

    static void pay(const QString& order, const QString& scheme, Completion completion);
    static void processPaymentResult(const QUrl& url, Completion done = {});

    // The payment service's cashier; empty: payments answer "6002" at once.
    static void setCashierUrl(const QString& url);
    static QString cashierUrl();
    // How the payment service opens the application with the result; without
    // an opener the result goes straight to processPaymentResult.
    static void setUrlOpener(std::function<void(const QUrl&)> opener);

    // The URLs handed here, in order (tests).
    static QList<QUrl> results();
    static void reset();
};

} // namespace kit
