#pragma once

#include "account/wallet/KTPurchaseRecords.h"
#include "platform/services/PaymentTransactionObserver.h"

#include <QObject>
#include <QHash>
#include <QJsonValue>
#include <QSet>
#include <QString>

// The one transaction observer of the application's store purchases, shared
// by the wallet and the balance top-up screen, so every transaction is
// handled once whichever screen started it (or none, for a transaction left
// unfinished by an earlier run).
//
// Buying (buy()): the payment carries the buyer's opaque name, and the
// buyer's account is remembered under it, so the purchase is credited to the
// account that paid whoever is signed in when it comes back.
//
// A purchased transaction: the app receipt goes to the store's validation
// service (the kit's HTTP client: bounded, timed, seen by the network
// fences). The receipt counts only when the answer's "status" is the number
// 0 and the receipt lists this transaction for this product. The transaction
// is then reported with the buyer's token, the transaction id and the receipt
// ("Api/User/Buydiamond" with its pack's diamonds, "Api/User/BuyBalance" for
// the top-up), and only the report's 200 finishes it. A failure that can pass
// later (the check or the report unanswered, a status the validation service
// calls temporary, the report refused while the buyer is signed in) tells the
// user and leaves the transaction unfinished, so the store delivers it again
// at the next start; when the buyer is a user who is not signed in and the
// server refuses the buyer's token, the purchase stays kept for the buyer and
// the user is told so. A transaction that can never be reported (a product
// the application does not sell, no known buyer, a receipt the validation
// service refuses for good, a valid receipt that does not list it, a guest
// buyer that has been replaced and whose token the server refuses) is
// finished, kept on record (KTPurchaseRecords) and the user told why, once;
// it is not tried again.
// A failed transaction is finished and "交易失败" shown; a restored one is
// finished.
class KTPurchaseCoordinator : public QObject, public kit::PaymentTransactionObserver {
    Q_OBJECT
public:
    static constexpr const char* kBuyDiamondPath = "Api/User/Buydiamond";
    static constexpr const char* kBuyBalancePath = "Api/User/BuyBalance";

    static KTPurchaseCoordinator* shared();
    // Drops the shared coordinator (tests: as when the application ends).
    static void reset();

    // Observes the default payment queue (again after a reset); idempotent.
    void start();

    // Adds a payment for the product, for the account signed in now. Without
    // an account nobody could be credited: "请先登录" and no payment.
    void buy(const kit::StoreProduct& product);

    // Whether a receipt check's answer proves the transaction: an object
    // whose "status" is the number 0 and whose receipt lists the
    // transaction id for the product. Invalid: not an answer of the
    // validation service (no object, no whole-number status); NotNow: a
    // status the service gives for a check that can pass later; Refused:
    // any other status, a refusal of the receipt for good.
    enum class Proof { Invalid, NotNow, Refused, NotListed, Proven };
    static Proof checkAnswer(const QJsonValue& answer, const kit::StoreTransaction& transaction);
    static bool isTemporaryStatus(qint64 status);

    // Transactions being checked or reported now.
    int inFlight() const { return int(handling_.size()); }
    const KTPurchaseRecords& records() const { return records_; }

    void paymentQueueUpdatedTransactions(kit::PaymentQueue* queue,
                                         const QList<kit::StoreTransaction>& transactions) override;

signals:
    // The API server credited a transaction of this product.
    void purchaseCredited(const QString& productId);

private:
    explicit KTPurchaseCoordinator(QObject* parent = nullptr);
    void purchased(const kit::StoreTransaction& transaction);
    void verifyPurchaseWithPaymentTransaction(const kit::StoreTransaction& transaction);
    void report(const kit::StoreTransaction& transaction, const QString& receipt);
    void credited(const kit::StoreTransaction& transaction);
    void giveUp(const kit::StoreTransaction& transaction, const QString& message);
    void putOnRecord(const kit::StoreTransaction& transaction, const QString& message);
    static QString failureMessage(const kit::StoreTransaction& transaction);

    KTPurchaseRecords records_;
    QHash<QString, QString> handling_; // local id: store transaction id
};
