/*
 * Keeps one process-wide State shared by the static calls. pay() stores the caller's completion
 * and asks the cashier for a result address, which goes to the opener or straight to
 * processPaymentResult. That turns the address's query into the result and ends the waiting
 * completion; failures end it with the 6002 result.
 */
#include "platform/services/PaymentClient.h"

#include "platform/core/data/Json.h"
#include "platform/core/time/MainQueue.h"
#include "platform/net/HttpClient.h"
#include "platform/services/ServiceCallLog.h"

#include <QJsonObject>
#include <QUrlQuery>

namespace kit {

namespace {
struct State {
    QList<QUrl> received;
    QString cashier;
    std::function<void(const QUrl&)> opener;
    PaymentClient::Completion waiting;
};
State& state()
{
    static State s;
    return s;
}

// Takes the completion out before calling it, so it runs only once, and a pay() started from
// inside it keeps its own completion.
void finishWaiting(const QVariantMap& result)
{
    auto waiting = std::move(state().waiting);
    state().waiting = nullptr;
    if (waiting)
        waiting(result);
}
} // namespace

void PaymentClient::pay(const QString& order, const QString& scheme, Completion completion)
{
    ServiceCallLog::record(QStringLiteral("PaymentClient.pay ") + scheme);
    // A new payment replaces one that never came back.
    state().waiting = std::move(completion);
    const QVariantMap networkError{{QStringLiteral("resultStatus"), QStringLiteral("6002")},
                                   {QStringLiteral("memo"), QStringLiteral("网络连接出错")}};
    if (state().cashier.isEmpty()) {
        // Answered from the main queue rather than inside pay(), so the completion never runs
        // before pay() returns.
        MainQueue::async([networkError] { finishWaiting(networkError); });
        return;
    }
    HttpClient().POST(
        state().cashier, {{QStringLiteral("order"), order}, {QStringLiteral("scheme"), scheme}}, {},
        [networkError](const QJsonValue& reply) {
            const QUrl url(Json::text(reply.toObject().value("url")), QUrl::StrictMode);
            // Only a valid address whose host is safepay goes on; any other reply ends the payment
            // as a network error.
            if (!url.isValid() || url.host() != QLatin1String("safepay")) {
                finishWaiting(networkError);
                return;
            }
            if (state().opener)
                state().opener(url);
            else
                processPaymentResult(url);
        },
        [networkError](const HttpError&) { finishWaiting(networkError); });
}

void PaymentClient::processPaymentResult(const QUrl& url, Completion done)
{
    state().received.append(url);
    ServiceCallLog::record("PaymentClient.processPaymentResult " + url.host());
    QVariantMap result;
    const QUrlQuery query(url);
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded))
        result.insert(key, value);
    if (done)
        done(result);
    // The waiting pay() gets the same result after done; with none waiting this does nothing.
    finishWaiting(result);
}

void PaymentClient::setCashierUrl(const QString& url) { state().cashier = url; }
QString PaymentClient::cashierUrl() { return state().cashier; }
void PaymentClient::setUrlOpener(std::function<void(const QUrl&)> opener) { state().opener = std::move(opener); }

QList<QUrl> PaymentClient::results() { return state().received; }
void PaymentClient::reset()
{
    state().received.clear();
    // Drops a waiting completion without calling it.
    state().waiting = nullptr;
}

} // namespace kit
