/*
 * Takes each store purchase from payment to credit. buy() tags the payment with the buyer's name
 * from records_, and the payment queue calls paymentQueueUpdatedTransactions(). A purchased
 * transaction then goes through purchased(), the receipt check and report() to the API server, and
 * ends in credited(), giveUp() or putOnRecord(). handling_ maps the local ids of transactions now
 * in flight to their store ids, and each ending step removes that entry. records_ keeps buyers,
 * credited ids and unreportable transactions across starts, and start() must have run before the
 * queue delivers anything.
 */
#include "account/wallet/KTPurchaseCoordinator.h"

#include "account/wallet/KTStoreProducts.h"
#include "common/net/AppConfig.h"
#include "common/helpers/HUDHelper.h"
#include "common/net/JXHTTPTool.h"
#include "common/account/KTAccountTool.h"
#include "platform/core/data/Json.h"
#include "platform/net/HttpClient.h"
#include "platform/services/PaymentQueue.h"

#include <QJsonArray>
#include <QJsonObject>
#include <cmath>

namespace {

// The single coordinator lives behind this function-local pointer, so shared() can create it on
// first use and reset() can delete it and clear it.
KTPurchaseCoordinator*& instance()
{
    static KTPurchaseCoordinator* c = nullptr;
    return c;
}

// Shown when the server refuses the report of a named buyer who is not signed in; the transaction
// stays unfinished for that buyer.
const QString& keptForBuyer()
{
    static const QString text = QStringLiteral("这笔购买属于购买时登录的账号，已为该账号保留，请登录该账号后到账");
    return text;
}

} // namespace

KTPurchaseCoordinator::KTPurchaseCoordinator(QObject* parent) : QObject(parent) {}

KTPurchaseCoordinator* KTPurchaseCoordinator::shared()
{
    // Created without a parent, so it lives until reset(); a new instance loads its records from
    // the file again and needs start() again.
    if (!instance())
        instance() = new KTPurchaseCoordinator;
    return instance();
}

void KTPurchaseCoordinator::reset()
{
    delete instance();
    instance() = nullptr;
}

void KTPurchaseCoordinator::start() { kit::PaymentQueue::defaultQueue()->addTransactionObserver(this); }

void KTPurchaseCoordinator::buy(const kit::StoreProduct& product)
{
    const auto account = KTAccountTool::account();
    // With no account or an empty token there would be nobody to credit later, so no payment is
    // added.
    if (!account || account->token.isEmpty()) {
        HUDHelper::showError(QStringLiteral("请先登录"));
        return;
    }
    kit::StorePayment payment = kit::StorePayment::paymentWithProduct(product);
    // The buyer is saved to the records file before the payment goes out, so the buyer is still
    // known if the application ends before the transaction comes back.
    payment.applicationUsername = records_.rememberBuyer(*account);
    kit::PaymentQueue::defaultQueue()->addPayment(payment);
}

QString KTPurchaseCoordinator::failureMessage(const kit::StoreTransaction& transaction)
{
    // A top-up product gets "充值失败"; every other product gets "购买失败".
    return KTStoreProducts::isBalance(transaction.payment.productIdentifier) ? QStringLiteral("充值失败")
                                                                            : QStringLiteral("购买失败");
}

void KTPurchaseCoordinator::paymentQueueUpdatedTransactions(kit::PaymentQueue* queue,
                                                            const QList<kit::StoreTransaction>& transactions)
{
    using State = kit::StoreTransaction::State;
    for (const auto& t : transactions) {
        // Purchasing and Deferred wait for a later update; Failed and Restored are finished at
        // once, and a restored transaction is never credited again.
        switch (t.state) {
        case State::Purchased:
            purchased(t);
            break;
        case State::Failed:
            queue->finishTransaction(t);
            HUDHelper::showError(QStringLiteral("交易失败"));
            break;
        case State::Restored:
            queue->finishTransaction(t);
            break;
        case State::Purchasing:
        case State::Deferred:
            break;
        }
    }
}

void KTPurchaseCoordinator::purchased(const kit::StoreTransaction& transaction)
{
    const QString tid = transaction.transactionIdentifier;
    // Delivered again while it is being handled, or another entry of the
    // same store transaction is: one report at a time.
    if (handling_.contains(transaction.localIdentifier)
        || (!tid.isEmpty() && handling_.values().contains(tid)))
        return;
    if (!tid.isEmpty() && records_.isCredited(tid)) {
        // Credited before the application could finish it.
        kit::PaymentQueue::defaultQueue()->finishTransaction(transaction);
        return;
    }
    // A product the application does not sell can never be reported, so it is put on record and
    // finished.
    if (!KTStoreProducts::product(transaction.payment.productIdentifier)) {
        putOnRecord(transaction, QStringLiteral("这笔购买的商品无法识别，已保存记录，请联系客服"));
        return;
    }
    // An empty buyer name, or one the records never remembered, leaves nobody to credit.
    if (!records_.buyer(transaction.payment.applicationUsername)) {
        putOnRecord(transaction, QStringLiteral("这笔购买无法确认购买账号，已保存记录，请联系客服"));
        return;
    }
    // Registered before the network round trip, so a redelivery during the check is dropped by the
    // test above.
    handling_.insert(transaction.localIdentifier, tid);
    verifyPurchaseWithPaymentTransaction(transaction);
}

// For example, 21150 is in the range and counts as NotNow; 21200 is not, so checkAnswer treats it
// as Refused.
bool KTPurchaseCoordinator::isTemporaryStatus(qint64 status)
{
    // The validation service unavailable, or one of its internal errors:
    // the same receipt can pass when asked again.
    return status == 21005 || status == 21009 || (status >= 21100 && status <= 21199);
}

KTPurchaseCoordinator::Proof KTPurchaseCoordinator::checkAnswer(const QJsonValue& answer,
                                                                const kit::StoreTransaction& transaction)
{
    // Only the number 0 is a valid receipt: not null, text, true/false, a
    // list, a fraction or a missing status. Such an answer is not the
    // validation service's own, so it is asked again later.
    const QJsonValue status = answer.toObject().value("status");
    // {"status": 0.5} fails the whole-number test and {"status": "0"} fails isDouble; both give
    // Invalid.
    if (!answer.isObject() || !status.isDouble() || status.toDouble() != std::floor(status.toDouble()))
        return Proof::Invalid;
    const auto code = qint64(status.toDouble());
    if (code != 0)
        return isTemporaryStatus(code) ? Proof::NotNow : Proof::Refused;
    // An empty transaction id can never match an in_app entry.
    if (transaction.transactionIdentifier.isEmpty())
        return Proof::NotListed;
    // A missing receipt or in_app gives an empty array and so NotListed; the id and the product
    // must match in the same entry.
    for (const QJsonValue& entry : answer.toObject().value("receipt").toObject().value("in_app").toArray()) {
        const QJsonObject o = entry.toObject();
        if (kit::Json::text(o.value("transaction_id")) == transaction.transactionIdentifier
            && kit::Json::text(o.value("product_id")) == transaction.payment.productIdentifier)
            return Proof::Proven;
    }
    return Proof::NotListed;
}

void KTPurchaseCoordinator::verifyPurchaseWithPaymentTransaction(const kit::StoreTransaction& transaction)
{
    // The base64 receipt goes to the validation service and, once proven, to the report.
    const QString receipt = QString::fromLatin1(kit::PaymentQueue::appStoreReceipt().toBase64());
    kit::HttpClient client;
    client.setAcceptedContentTypes({}); // the answer is read whatever type it is sent as
    client.POSTJSON(
        AppConfig::receiptCheckUrl(), QJsonObject{{"receipt-data", receipt}}, {},
        [this, transaction, receipt](const QJsonValue& answer) {
            // Invalid and NotNow give up, so the store delivers the transaction again; Refused and
            // NotListed put it on record for good.
            switch (checkAnswer(answer, transaction)) {
            case Proof::Invalid:
                giveUp(transaction, QStringLiteral("购买失败，未通过验证！"));
                break;
            case Proof::NotNow:
                giveUp(transaction, QStringLiteral("购买过程中发生错误"));
                break;
            case Proof::Refused:
                putOnRecord(transaction, QStringLiteral("购买凭证未通过验证，已保存记录，请联系客服"));
                break;
            case Proof::NotListed:
                putOnRecord(transaction, QStringLiteral("购买凭证中没有这笔交易，已保存记录，请联系客服"));
                break;
            case Proof::Proven:
                report(transaction, receipt);
                break;
            }
        },
        [this, transaction](const kit::HttpError& error) {
            // Transport and timeout errors mean no answer came; any other HTTP error is treated
            // like a failed validation. Both leave the transaction unfinished.
            const bool unanswered =
                error.kind == kit::HttpError::Kind::Transport || error.kind == kit::HttpError::Kind::Timeout;
            giveUp(transaction, unanswered ? QStringLiteral("购买过程中发生错误")
                                           : QStringLiteral("购买失败，未通过验证！"));
        },
        this);
}

void KTPurchaseCoordinator::report(const kit::StoreTransaction& transaction, const QString& receipt)
{
    const QString productId = transaction.payment.productIdentifier;
    const auto product = KTStoreProducts::product(productId);
    const auto buyer = records_.buyer(transaction.payment.applicationUsername);
    if (!product || !buyer) { // checked before the receipt was
        giveUp(transaction, failureMessage(transaction));
        return;
    }
    // The buyer's own token: the current one when the buyer is signed in.
    const auto current = KTAccountTool::account();
    const bool buyerSignedIn = current && KTPurchaseRecords::isBuyer(*buyer, *current);
    QString token = buyer->token;
    // A signed-in buyer's stored token is replaced with the current one: a user's name depends
    // only on the username, so it lands under the same entry.
    if (buyerSignedIn) {
        records_.rememberBuyer(*current);
        token = current->token;
    }

    QVariantMap params{{QStringLiteral("accesstoken"), token},
                       {QStringLiteral("transaction_id"), transaction.transactionIdentifier},
                       {QStringLiteral("receipt"), receipt}};
    QString path;
    // A top-up reports the product's price as "balance"; a diamond pack reports its diamond count.
    if (KTStoreProducts::isBalance(productId)) {
        path = QLatin1String(kBuyBalancePath);
        params.insert(QStringLiteral("balance"), product->price);
    } else {
        path = QLatin1String(kBuyDiamondPath);
        params.insert(QStringLiteral("diamonds"), product->diamonds);
    }
    JXHTTPTool::GET(
        AppConfig::apiBaseUrl() + path, params, {},
        [this, transaction, buyerSignedIn, guest = buyer->username.isEmpty()](const QJsonValue& reply) {
            // Only reply code 200 credits. Otherwise a signed-in buyer is retried at the next
            // start, a replaced guest is put on record, and a named buyer who is signed out is
            // kept for later.
            if (JXHTTPTool::replyCode(reply) == 200)
                credited(transaction);
            else if (buyerSignedIn)
                giveUp(transaction, failureMessage(transaction));
            else if (guest)
                // A guest account that has been replaced is never signed in
                // again: its purchase can never be credited to it.
                putOnRecord(transaction, QStringLiteral("这笔购买属于已失效的游客账号，无法到账，已保存记录，请联系客服"));
            else
                giveUp(transaction, keptForBuyer());
        },
        [this, transaction](const kit::HttpError&) { giveUp(transaction, failureMessage(transaction)); }, this);
}

void KTPurchaseCoordinator::credited(const kit::StoreTransaction& transaction)
{
    // Marked credited (and saved) before it is finished, so if the application ends in between,
    // purchased() finishes it at the next start without a second report.
    handling_.remove(transaction.localIdentifier);
    records_.markCredited(transaction.transactionIdentifier);
    auto* queue = kit::PaymentQueue::defaultQueue();
    queue->finishTransaction(transaction);
    // Any other entry of the same store transaction is done with it.
    QSet<QString> buyers;
    // Entries with the same non-empty store id are finished too; the buyer names of every other
    // entry are collected, and keepBuyers drops all other buyers.
    for (const auto& t : queue->transactions()) {
        if (!transaction.transactionIdentifier.isEmpty()
            && t.transactionIdentifier == transaction.transactionIdentifier)
            queue->finishTransaction(t);
        else
            buyers.insert(t.payment.applicationUsername);
    }
    records_.keepBuyers(buyers);
    emit purchaseCredited(transaction.payment.productIdentifier);
}

void KTPurchaseCoordinator::giveUp(const kit::StoreTransaction& transaction, const QString& message)
{
    // Left unfinished: the store delivers it again at the next start.
    handling_.remove(transaction.localIdentifier);
    HUDHelper::showError(message);
}

void KTPurchaseCoordinator::putOnRecord(const kit::StoreTransaction& transaction, const QString& message)
{
    // It can never be reported: kept on record and not tried again.
    handling_.remove(transaction.localIdentifier);
    // Saved to the file before the transaction is finished, so a paid purchase is written down
    // before the store stops delivering it.
    records_.putOnRecord(transaction, message);
    kit::PaymentQueue::defaultQueue()->finishTransaction(transaction);
    HUDHelper::showError(message);
}
