/*
 * Credits in-app purchases to an account's diamonds or money balance. A credit happens only when
 * the request's receipt validates through the store and lists the given transaction for the
 * expected product under this account's buyer name. Ledger::markCredited gates each credit. When
 * it returns false, the route still answers with the current balance and adds nothing. The detail
 * route lists the account's ledger records by username.
 */
#include "standin/WalletApi.h"

#include "platform/core/data/Json.h"
#include "standin/ApiServer.h"
#include "standin/HttpReply.h"
#include "standin/HttpRequest.h"
#include "standin/Ledger.h"
#include "standin/SampleData.h"
#include "standin/StoreApi.h"

#include <QCryptographicHash>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace standin {

namespace {

// The store's product of each diamond pack.
const QHash<QString, QString>& packProducts()
{
    // Keys are exact strings; "036" or "36.0" is not a pack and is refused.
    static const QHash<QString, QString> products{{QStringLiteral("36"), QStringLiteral("com.quillon.gift1")},
                                                  {QStringLiteral("180"), QStringLiteral("com.quillon.gift2")},
                                                  {QStringLiteral("588"), QStringLiteral("com.quillon.gift3")}};
    return products;
}

// The opaque name under which the application names the buyer of a payment:
// the SHA-256 (hex) of "user:" and the username, or of "guest:" and the
// token for an account without a username.
QString buyerName(const QJsonObject& account, const QString& token)
{
    const QString username = kit::Json::text(account.value("username"));
    // A guest's name depends on its token, so a purchase made under one guest token cannot be
    // proven with another.
    const QString identity =
        username.isEmpty() ? QStringLiteral("guest:") + token : QStringLiteral("user:") + username;
    // Hex is lowercase, and the receipt's stored value must equal it exactly.
    return QString::fromLatin1(QCryptographicHash::hash(identity.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// What the request's receipt, as the store checks it, proves of the
// request's transaction for `product`.
enum class Proof { None, AnotherBuyer, Proven };
Proof proof(const StoreApi& store, const HttpRequest& request, const QString& product, const QJsonObject& account)
{
    const QString transaction = request.param(QStringLiteral("transaction_id"));
    const QString receipt = request.param(QStringLiteral("receipt"));
    if (transaction.isEmpty() || receipt.isEmpty())
        return Proof::None;
    // Reuses the store's own validation by wrapping the receipt in a request body.
    const QJsonObject answer =
        store.validate(QJsonDocument(QJsonObject{{"receipt-data", receipt}}).toJson(QJsonDocument::Compact));
    const QJsonValue status = answer.value("status");
    // Anything other than a numeric status of 0 proves nothing.
    if (!status.isDouble() || status.toDouble() != 0)
        return Proof::None;
    // The first entry matching both transaction and product decides the result; an entry for the
    // same transaction with another product is ignored.
    for (const QJsonValue& entry : answer.value("receipt").toObject().value("in_app").toArray()) {
        const QJsonObject o = entry.toObject();
        if (kit::Json::text(o.value("transaction_id")) != transaction
            || kit::Json::text(o.value("product_id")) != product)
            continue;
        // Only the buyer named when the payment was made: a receipt is no
        // bearer voucher that whoever holds it may cash.
        const QString buyer = kit::Json::text(o.value("application_username"));
        const QString token = request.param(QStringLiteral("accesstoken"));
        // An entry without a buyer name never proves a purchase.
        return !buyer.isEmpty() && buyer == buyerName(account, token) ? Proof::Proven : Proof::AnotherBuyer;
    }
    return Proof::None;
}

} // namespace

void WalletApi::install(ApiServer& server, SampleData& data, Ledger& ledger, const StoreApi& store)
{
    server.route(QLatin1String(kBuyDiamondPath), [&data, &ledger, &store](const HttpRequest& request) {
        const QString token = request.param(QStringLiteral("accesstoken"));
        const auto account = data.accountForToken(token);
        if (!account)
            return HttpReply::envelope(kCodeBadToken);
        const QString diamonds = request.param(QStringLiteral("diamonds"));
        // An unknown pack and a failed proof get the same refusal code.
        if (!packProducts().contains(diamonds)
            || proof(store, request, packProducts().value(diamonds), *account) != Proof::Proven)
            return HttpReply::envelope(kCodeRefused);
        // The credit and its record happen only when markCredited returns true. Otherwise the
        // reply still carries the current count, unchanged.
        if (ledger.markCredited(request.param(QStringLiteral("transaction_id")))) {
            // toLongLong cannot fail here, because `diamonds` is one of the pack keys.
            data.setDiamonds(token, data.diamonds(token) + diamonds.toLongLong());
            ledger.addRecord(kit::Json::text(account->value("username")), QStringLiteral("购买钻石"),
                             QStringLiteral("应用内购买"), QStringLiteral("+%1").arg(diamonds));
        }
        return HttpReply::envelope(200, QJsonObject{{"veltoramoney", QString::number(data.diamonds(token))}});
    });

    server.route(QLatin1String(kBuyBalancePath), [&data, &ledger, &store](const HttpRequest& request) {
        const QString token = request.param(QStringLiteral("accesstoken"));
        const auto account = data.accountForToken(token);
        if (!account)
            return HttpReply::envelope(kCodeBadToken);
        // Only the 98 amount is sold, and it must be proven against the balance product.
        if (request.param(QStringLiteral("balance")) != QLatin1String("98")
            || proof(store, request, QStringLiteral("com.quillon.balance"), *account) != Proof::Proven)
            return HttpReply::envelope(kCodeRefused);
        if (ledger.markCredited(request.param(QStringLiteral("transaction_id")))) {
            ledger.setMoney(*account, ledger.money(*account) + 98);
            ledger.addRecord(kit::Json::text(account->value("username")), QStringLiteral("余额充值"),
                             QStringLiteral("应用内购买"), QStringLiteral("+¥98"));
        }
        // The balance is formatted through Ledger::moneyText.
        return HttpReply::envelope(200, QJsonObject{{"balance", Ledger::moneyText(ledger.money(*account))}});
    });

    server.route(QLatin1String(kDetailPath), [&data, &ledger](const HttpRequest& request) {
        const auto account = data.accountForToken(request.param(QStringLiteral("accesstoken")));
        if (!account)
            return HttpReply::envelope(kCodeBadToken);
        QJsonArray out;
        // Records are looked up by username, so every account without a username shares the
        // records filed under the empty name.
        for (const QJsonObject& record : ledger.records(kit::Json::text(account->value("username"))))
            out.append(record);
        return HttpReply::envelope(200, out);
    });
}

} // namespace standin
