#pragma once

#include "platform/services/PaymentTransactionObserver.h"
#include "platform/services/StoreProduct.h"
#include "platform/ui/view/WeakDelegate.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

namespace kit {

class StorePurchaseSheet;
class ViewController;

// The platform store's payment queue, over the store's HTTP service
// (storeUrl(): "store/purchase", "store/receipt").
//
// Adding a payment makes a transaction in the purchasing state and shows the
// store's confirmation sheet over the key window's top screen (one sheet at a
// time; later payments wait their turn). "购买" sends the purchase to the
// store: the transaction becomes purchased, and the app receipt file is
// replaced by the store's newly signed receipt; the store's refusal, a store
// that cannot be reached or "取消" make it failed. Observers hear every change.
//
// The store's receipt lists the transactions the device has not finished:
// finishing one tells the store ("store/finish"). The payment's application
// username goes to the store with the purchase and into the transaction's
// receipt entry, so the service can tell whose purchase it is.
//
// A transaction stays in the queue until finishTransaction. Unfinished
// transactions outlive the application: they are kept in a file of the
// application root, and a new queue (the next start) delivers them to each
// observer as it is added, as the store does at launch. A purchase is written
// there before its charge goes to the store, under a request key the store
// answers once: when the application ends (or the connection breaks) before
// the store's answer, the next start asks again with the same key and the
// store answers with the transaction it made, so a charge is never lost nor
// made twice. A charge left unanswered is also asked again a few times while
// the application runs. A first ask that cannot reach the store at all (the
// connection refused, no such host) fails the transaction: nothing was
// charged.
class PaymentQueue : public QObject {
    Q_OBJECT
public:
    static PaymentQueue* defaultQueue();
    // Drops the default queue, as when the application ends; the next
    // defaultQueue() reads the unfinished transactions back (tests).
    static void resetDefaultQueue();

    // Whether this device allows in-app payments (a device restriction).
    static bool canMakePayments();
    static void setCanMakePayments(bool allowed);

    // The store service's base address, ending in "/"; empty: no store.
    static QString storeUrl();
    static void setStoreUrl(const QString& url);

    // The app receipt file: the store's signed receipt of this device's
    // purchases; absent before the first purchase.
    static QString appStoreReceiptPath();
    // Its bytes; empty when there is none (a file that is no receipt, such
    // as a device or one far larger than any receipt, is set aside).
    static QByteArray appStoreReceipt();

    void addTransactionObserver(PaymentTransactionObserver* observer);
    void removeTransactionObserver(PaymentTransactionObserver* observer);
    void addPayment(const StorePayment& payment);
    // Ends a transaction that is not purchasing any more; it is delivered no more.
    void finishTransaction(const StoreTransaction& transaction);
    // The transactions not finished yet.
    QList<StoreTransaction> transactions() const { return transactions_; }

private:
    explicit PaymentQueue(QObject* parent = nullptr);
    void load();
    void save() const;
    void notify(const QList<StoreTransaction>& changed);
    void update(const QString& localId, StoreTransaction::State state, const QString& error,
                const QString& transactionId = {});
    void showNextSheet();
    void purchase(const QString& localId);
    static QString folder();
    static QString deviceIdentifier();

    QList<StoreTransaction> transactions_;
    QList<WeakDelegate<PaymentTransactionObserver>> observers_;
    QStringList waiting_; // local ids whose sheet is still to come
    QSet<QString> charging_; // local ids whose charge went to the store, answer not yet taken
    QHash<QString, int> retries_; // asks again of a charge left unanswered, this run
    static constexpr int kRetries = 3;
    static constexpr double kRetryDelay = 5.0; // seconds, doubling
    QPointer<StorePurchaseSheet> sheet_; // shown, or waiting for its turn
};

} // namespace kit
