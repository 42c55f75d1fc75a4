#pragma once

#include "platform/services/PaymentTransactionObserver.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

class QNetworkAccessManager;

// The one transaction observer of the application's store purchases, shared
// by the wallet and the balance top-up screen, so every transaction is
// handled once whichever screen started it (or none, for a transaction left
// unfinished by an earlier run).
//
// A purchased transaction: the app receipt goes to the store's validation
// service (asynchronously; the interface keeps running), a valid receipt is
// reported to the API server for the transaction's own product
// ("Api/User/Buydiamond" with its pack's diamonds, "Api/User/BuyBalance"
// for the top-up), and only the report's 200 finishes the transaction. Any
// other outcome tells the user and leaves the transaction unfinished, so the
// store delivers it again at the next start. A transaction credited once is
// remembered (Documents) and finished without a second report.
// A failed transaction is finished and "交易失败" shown; a restored one is
// finished.
class KTPurchaseCoordinator : public QObject, public kit::PaymentTransactionObserver {
    Q_OBJECT
public:
    static constexpr const char* kBuyDiamondPath = "Api/User/Buydiamond";
    static constexpr const char* kBuyBalancePath = "Api/User/BuyBalance";
    static constexpr const char* kBalanceProduct = "com.quillon.balance";

    static KTPurchaseCoordinator* shared();
    // Drops the shared coordinator (tests: as when the application ends).
    static void reset();

    // Observes the default payment queue (again after a reset); idempotent.
    void start();

    // The diamonds of a pack product ("36", "180", "588"); empty for others.
    static QString diamondsForProduct(const QString& productId);

    // Transactions being checked or reported now.
    int inFlight() const { return int(handling_.size()); }

    void paymentQueueUpdatedTransactions(kit::PaymentQueue* queue,
                                         const QList<kit::StoreTransaction>& transactions) override;

signals:
    // The API server credited a transaction of this product.
    void purchaseCredited(const QString& productId);

private:
    explicit KTPurchaseCoordinator(QObject* parent = nullptr);
    void purchased(const kit::StoreTransaction& transaction);
    void verifyPurchaseWithPaymentTransaction(const kit::StoreTransaction& transaction);
    void report(const kit::StoreTransaction& transaction);
    void credited(const kit::StoreTransaction& transaction);
    void giveUp(const kit::StoreTransaction& transaction, const QString& message);
    static QString failureMessage(const kit::StoreTransaction& transaction);

    QSet<QString> loadCredited() const;
    void saveCredited() const;

    QNetworkAccessManager* network_;
    QSet<QString> handling_; // local ids
    QSet<QString> credited_; // store transaction ids
};
