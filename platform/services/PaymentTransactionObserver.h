#pragma once

#include "platform/services/StoreProduct.h"

#include <QList>

namespace kit {

class PaymentQueue;

// What a transaction observer of the payment queue hears: transactions whose
// state changed. The object behind it must be a QObject (held weakly).
class PaymentTransactionObserver {
public:
    virtual ~PaymentTransactionObserver() = default;
    virtual void paymentQueueUpdatedTransactions(PaymentQueue* queue,
                                                 const QList<StoreTransaction>& transactions) = 0;
};

} // namespace kit
