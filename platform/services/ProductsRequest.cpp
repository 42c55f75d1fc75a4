/*
 * Asks the store service's "store/products" endpoint which of the given identifiers it sells and
 * hands the parsed answer to a weakly held delegate. start works only once, and each of its paths
 * ends in deleteLater, after either a response followed by requestDidFinish or a single failure.
 * cancel clears the delegate so nothing is reported, then deletes the request.
 */
#include "platform/services/ProductsRequest.h"

#include "platform/core/data/Json.h"
#include "platform/core/time/MainQueue.h"
#include "platform/net/HttpClient.h"
#include "platform/services/PaymentQueue.h"

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>

namespace kit {

ProductsRequest::ProductsRequest(const QSet<QString>& productIdentifiers, QObject* parent)
    : QObject(parent), ids_(productIdentifiers)
{
}

void ProductsRequest::setDelegate(ProductsRequestDelegate* delegate)
{
    // The delegate is kept only if it is also a QObject, so the QPointer goes null when that
    // object is destroyed; a delegate that is not a QObject is dropped, and the request then
    // answers no one.
    delegateObject_ = dynamic_cast<QObject*>(delegate);
    delegate_ = delegateObject_ ? delegate : nullptr;
}

void ProductsRequest::cancel()
{
    // Both fields are cleared before the deletion is scheduled, so a reply that lands before the
    // deletion reports nothing.
    delegateObject_ = nullptr;
    delegate_ = nullptr;
    deleteLater();
}

void ProductsRequest::start()
{
    // A second start returns at once, so only one request goes out.
    if (started_)
        return;
    started_ = true;
    auto failed = [this](const QString& error) {
        if (delegateObject_ && delegate_)
            delegate_->requestDidFailWithError(this, error);
        deleteLater();
    };
    const QString base = PaymentQueue::storeUrl();
    if (base.isEmpty()) {
        // Even without a store address, the failure comes later through MainQueue::async bound to
        // this request, not inside start.
        MainQueue::async(this, [failed] { failed(QStringLiteral("the store cannot be reached")); });
        return;
    }
    QStringList ids(ids_.begin(), ids_.end());
    // Sorting gives one fixed "ids" text for a set, which has no order: {"b","a"} sends "a,b".
    std::sort(ids.begin(), ids.end());
    HttpClient().GET(
        base + QStringLiteral("store/products"), {{QStringLiteral("ids"), ids.join(',')}}, {},
        [this, failed](const QJsonValue& reply) {
            const QJsonObject o = reply.toObject();
            // Only the "products" array is required; a missing "invalid" key gives an empty
            // invalid list.
            if (!o.value("products").isArray()) {
                failed(QStringLiteral("the store's answer does not read"));
                return;
            }
            ProductsResponse response;
            for (const QJsonValue& v : o.value("products").toArray()) {
                const QJsonObject p = v.toObject();
                response.products.append({Json::text(p.value("id")), Json::text(p.value("title")),
                                          Json::text(p.value("price")), Json::text(p.value("currency"))});
            }
            for (const QJsonValue& v : o.value("invalid").toArray())
                response.invalidProductIdentifiers.append(Json::text(v));
            // This is checked again before requestDidFinish because the response handler may have
            // destroyed the delegate or called cancel.
            if (delegateObject_ && delegate_)
                delegate_->productsRequestDidReceiveResponse(this, response);
            if (delegateObject_ && delegate_)
                delegate_->requestDidFinish(this);
            deleteLater();
        },
        [failed](const HttpError& e) { failed(e.message); }, this);
}

} // namespace kit
