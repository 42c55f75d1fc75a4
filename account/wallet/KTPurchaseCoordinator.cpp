#include "account/wallet/KTPurchaseCoordinator.h"

#include "common/AppConfig.h"
#include "common/HUDHelper.h"
#include "common/JXHTTPTool.h"
#include "common/KTAccountTool.h"
#include "platform/core/Folders.h"
#include "platform/core/Json.h"
#include "platform/services/PaymentQueue.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>

namespace {

KTPurchaseCoordinator*& instance()
{
    static KTPurchaseCoordinator* c = nullptr;
    return c;
}

QString creditedPath() { return kit::Folders::documents() + QStringLiteral("/creditedTransactions.json"); }

} // namespace

KTPurchaseCoordinator::KTPurchaseCoordinator(QObject* parent)
    : QObject(parent), network_(new QNetworkAccessManager(this)), credited_(loadCredited())
{
}

KTPurchaseCoordinator* KTPurchaseCoordinator::shared()
{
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

QString KTPurchaseCoordinator::diamondsForProduct(const QString& productId)
{
    static const QHash<QString, QString> packs{{QStringLiteral("com.quillon.gift1"), QStringLiteral("36")},
                                               {QStringLiteral("com.quillon.gift2"), QStringLiteral("180")},
                                               {QStringLiteral("com.quillon.gift3"), QStringLiteral("588")}};
    return packs.value(productId);
}

QString KTPurchaseCoordinator::failureMessage(const kit::StoreTransaction& transaction)
{
    return transaction.payment.productIdentifier == QLatin1String(kBalanceProduct) ? QStringLiteral("充值失败")
                                                                                  : QStringLiteral("购买失败");
}

void KTPurchaseCoordinator::paymentQueueUpdatedTransactions(kit::PaymentQueue* queue,
                                                            const QList<kit::StoreTransaction>& transactions)
{
    using State = kit::StoreTransaction::State;
    for (const auto& t : transactions) {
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
    if (handling_.contains(transaction.localIdentifier))
        return; // delivered again while it is being handled
    if (!transaction.transactionIdentifier.isEmpty() && credited_.contains(transaction.transactionIdentifier)) {
        // Credited before the application could finish it.
        kit::PaymentQueue::defaultQueue()->finishTransaction(transaction);
        return;
    }
    handling_.insert(transaction.localIdentifier);
    verifyPurchaseWithPaymentTransaction(transaction);
}

void KTPurchaseCoordinator::verifyPurchaseWithPaymentTransaction(const kit::StoreTransaction& transaction)
{
    QFile file(kit::PaymentQueue::appStoreReceiptPath());
    const QByteArray receipt = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const QByteArray body = "{\"receipt-data\" : \"" + receipt.toBase64() + "\"}";
    QNetworkRequest request{QUrl(AppConfig::receiptCheckUrl())};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setTransferTimeout(30000);
    QNetworkReply* reply = network_->post(request, body);
    connect(reply, &QNetworkReply::finished, this, [this, reply, transaction] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            giveUp(transaction, QStringLiteral("购买过程中发生错误"));
            return;
        }
        const QJsonValue answer = kit::Json::parse(reply->readAll());
        if (!answer.isObject() || kit::Json::intValue(answer.toObject().value("status")) != 0
            || !answer.toObject().contains("status")) {
            giveUp(transaction, QStringLiteral("购买失败，未通过验证！"));
            return;
        }
        report(transaction);
    });
}

void KTPurchaseCoordinator::report(const kit::StoreTransaction& transaction)
{
    const QString product = transaction.payment.productIdentifier;
    const auto account = KTAccountTool::account();
    QVariantMap params{{QStringLiteral("accesstoken"), account ? account->token : QString()}};
    QString path;
    if (product == QLatin1String(kBalanceProduct)) {
        path = QLatin1String(kBuyBalancePath);
        params.insert(QStringLiteral("balance"), QStringLiteral("98"));
    } else if (const QString diamonds = diamondsForProduct(product); !diamonds.isEmpty()) {
        path = QLatin1String(kBuyDiamondPath);
        params.insert(QStringLiteral("diamonds"), diamonds);
    } else {
        // A product this application does not sell: nothing to credit.
        giveUp(transaction, failureMessage(transaction));
        return;
    }
    JXHTTPTool::GET(
        AppConfig::apiBaseUrl() + path, params, {},
        [this, transaction](const QJsonValue& reply) {
            if (JXHTTPTool::replyCode(reply) == 200)
                credited(transaction);
            else
                giveUp(transaction, failureMessage(transaction));
        },
        [this, transaction](const kit::HttpError&) { giveUp(transaction, failureMessage(transaction)); }, this);
}

void KTPurchaseCoordinator::credited(const kit::StoreTransaction& transaction)
{
    handling_.remove(transaction.localIdentifier);
    if (!transaction.transactionIdentifier.isEmpty()) {
        credited_.insert(transaction.transactionIdentifier);
        saveCredited();
    }
    kit::PaymentQueue::defaultQueue()->finishTransaction(transaction);
    emit purchaseCredited(transaction.payment.productIdentifier);
}

void KTPurchaseCoordinator::giveUp(const kit::StoreTransaction& transaction, const QString& message)
{
    // Left unfinished: the store delivers it again at the next start.
    handling_.remove(transaction.localIdentifier);
    HUDHelper::showError(message);
}

QSet<QString> KTPurchaseCoordinator::loadCredited() const
{
    QSet<QString> ids;
    QFile f(creditedPath());
    if (f.open(QIODevice::ReadOnly))
        for (const QJsonValue& v : QJsonDocument::fromJson(f.readAll()).array())
            ids.insert(v.toString());
    return ids;
}

void KTPurchaseCoordinator::saveCredited() const
{
    QJsonArray a;
    for (const QString& id : credited_)
        a.append(id);
    QSaveFile f(creditedPath());
    if (f.open(QIODevice::WriteOnly)) {
        f.write(QJsonDocument(a).toJson(QJsonDocument::Compact));
        f.commit();
    }
}
