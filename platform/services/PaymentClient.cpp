#include "platform/services/PaymentClient.h"

#include "platform/services/ServiceCallLog.h"

#include <QUrlQuery>

namespace kit {

namespace {
QList<QUrl>& received()
{
    static QList<QUrl> l;
    return l;
}
} // namespace

void PaymentClient::processPaymentResult(const QUrl& url, std::function<void(const QVariantMap&)> done)
{
    received().append(url);
    ServiceCallLog::record("PaymentClient.processPaymentResult " + url.host());
    QVariantMap result;
    const QUrlQuery query(url);
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded))
        result.insert(key, value);
    if (done)
        done(result);
}

QList<QUrl> PaymentClient::results() { return received(); }
void PaymentClient::reset() { received().clear(); }

} // namespace kit
