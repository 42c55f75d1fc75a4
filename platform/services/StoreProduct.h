#pragma once

#include "platform/core/time/Date.h"

#include <QString>

namespace kit {

// A product the platform store sells, as its products request answers it.
struct StoreProduct {
    QString productIdentifier;
    QString localizedTitle;
    QString price;        // in the currency's units, as text ("98")
    QString currencyCode; // "CNY"
};

// A request to buy a product (quantity 1 unless set).
struct StorePayment {
    QString productIdentifier;
    QString productTitle; // what the store's sheet shows
    QString price;
    int quantity = 1;
    // An opaque name of the application's account that makes the payment,
    // kept with the transaction so the application can credit that account
    // whenever the transaction comes back; never shown by the store.
    QString applicationUsername;

    static StorePayment paymentWithProduct(const StoreProduct& product)
    {
        return {product.productIdentifier, product.localizedTitle, product.price, 1, QString()};
    }
};

// One purchase as the payment queue tracks it, from the moment a payment is
// added until the application finishes it. A transaction that is not
// finished stays in the queue, also across starts of the application.
struct StoreTransaction {
    enum class State { Purchasing = 0, Purchased = 1, Failed = 2, Restored = 3, Deferred = 4 };

    QString localIdentifier;       // the queue's own, set from the start
    QString transactionIdentifier; // the store's, once purchased
    StorePayment payment;
    State state = State::Purchasing;
    QString error;                 // why it failed ("cancelled" when the user cancelled)
    Date date;                     // when the state last changed
};

} // namespace kit
