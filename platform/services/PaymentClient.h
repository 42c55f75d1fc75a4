#pragma once

#include <QUrl>
#include <QVariantMap>
#include <functional>

namespace kit {

// The payment client: the payment service opens the application again with a
// result URL, which is handed here. The result is the URL's query as a
// dictionary (e.g. "resultStatus"), given to the completion.
class PaymentClient {
public:
    static void processPaymentResult(const QUrl& url,
                                     std::function<void(const QVariantMap& result)> done = {});
    // The URLs handed here, in order (tests).
    static QList<QUrl> results();
    static void reset();
};

} // namespace kit
