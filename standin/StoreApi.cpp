/*
 * Simulates the platform store and its receipt-validation service. All mutable state sits in one
 * shared State, so route lambdas that copy `state` see the same data as the object. Other routes
 * capture `this`, so the object must outlive the server. purchase() records a transaction in the
 * device's unfinished list and signs a payload listing all of them. It remembers the exact payload
 * bytes as issued and keeps the receipt as the device's latest. validate() accepts a receipt only
 * when it decodes strictly, its signature holds under the store key, and its bytes were issued.
 * finish() drops a transaction so that later receipts omit it.
 */
#include "standin/StoreApi.h"

#include "platform/core/data/Json.h"
#include "platform/core/system/Rsa.h"
#include "standin/ApiServer.h"
#include "standin/HttpReply.h"
#include "standin/HttpRequest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include "platform/core/time/Date.h"

namespace standin {

struct StoreApi::State {
    // PEM private key; it stays empty if key generation yields nothing.
    QByteArray privateKey;
    QList<Product> products;
    bool refuse = false;
    // Counts down once per failed purchase.
    int failures = 0;
    // Store-wide counters; they are never reset and are shared by all devices.
    int transactions = 0;
    int receipts = 0;
    QList<QJsonObject> purchases;                   // in order
    QHash<QString, QJsonArray> inApp;               // by device: transactions not finished
    QHash<QString, QByteArray> latestReceipt;       // by device: the receipt file
    // Exact compact bytes, so a payload must match byte for byte to be recognised.
    QSet<QByteArray> issuedPayloads;                // every payload signed and handed out
    // Keyed "device/request"; it holds only successful answers, since every failure returns before
    // the insert.
    QHash<QString, QJsonObject> answered;           // by device and request key: the purchase made

    // Linear search; with duplicate ids the first product wins.
    std::optional<Product> product(const QString& id) const
    {
        for (const auto& p : products)
            if (p.id == id)
                return p;
        return std::nullopt;
    }
};

namespace {
QByteArray receiptFile(const QByteArray& payload, const QByteArray& signature)
{
    // Both parts are base64 inside compact JSON, matching what validate() decodes.
    return QJsonDocument(QJsonObject{{"payload", QString::fromLatin1(payload.toBase64())},
                                     {"signature", QString::fromLatin1(signature.toBase64())}})
        .toJson(QJsonDocument::Compact);
}
} // namespace

StoreApi::StoreApi() : state_(std::make_shared<State>())
{
    if (auto pair = kit::Rsa::generate(2048))
        state_->privateKey = pair->privatePem;
    state_->products = {
        {QStringLiteral("com.quillon.gift1"), QStringLiteral("36钻石"), QStringLiteral("6")},
        {QStringLiteral("com.quillon.gift2"), QStringLiteral("180钻石"), QStringLiteral("30")},
        {QStringLiteral("com.quillon.gift3"), QStringLiteral("588钻石"), QStringLiteral("98")},
        {QStringLiteral("com.quillon.balance"), QStringLiteral("余额充值98元"), QStringLiteral("98")},
    };
}

StoreApi::~StoreApi() = default;

void StoreApi::setRefusePayments(bool refuse) { state_->refuse = refuse; }
void StoreApi::failNextPurchases(int count) { state_->failures = count; }
QList<StoreApi::Product> StoreApi::products() const { return state_->products; }
void StoreApi::setProducts(const QList<Product>& products) { state_->products = products; }
QList<QJsonObject> StoreApi::purchases() const { return state_->purchases; }

QByteArray StoreApi::signedReceipt(const QJsonObject& payload, const QByteArray& privateKey) const
{
    const QByteArray bytes = QJsonDocument(payload).toJson(QJsonDocument::Compact);
    // An empty `privateKey` argument means the store's own key.
    const auto sig = kit::Rsa::sign(bytes, privateKey.isEmpty() ? state_->privateKey : privateKey,
                                    kit::Rsa::Hash::Sha256);
    // A failed signature leaves the signature field empty instead of failing the call.
    return receiptFile(bytes, sig.value_or(QByteArray()));
}

QJsonObject StoreApi::validate(const QByteArray& body) const
{
    // A body that is not a JSON object gives an empty object, and so no "receipt-data", which is
    // reported as malformed.
    const QJsonObject request = QJsonDocument::fromJson(body).object();
    const QString data = request.value("receipt-data").toString();
    auto file = QByteArray::fromBase64Encoding(data.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Strict decoding rejects any non-base64 character rather than skipping it.
    if (data.isEmpty() || !file)
        return {{"status", kStatusMalformed}};
    const QJsonObject receipt = QJsonDocument::fromJson(*file).object();
    auto payload = QByteArray::fromBase64Encoding(receipt.value("payload").toString().toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    auto signature = QByteArray::fromBase64Encoding(receipt.value("signature").toString().toLatin1(),
                                                    QByteArray::AbortOnBase64DecodingErrors);
    if (!payload || !signature || payload.decoded.isEmpty())
        return {{"status", kStatusMalformed}};
    if (!kit::Rsa::verify(*payload, *signature, state_->privateKey, kit::Rsa::Hash::Sha256))
        return {{"status", kStatusNotAuthentic}};
    // A correctly signed payload the store never handed out is refused. For example,
    // signedReceipt() with the store's key makes an authentic receipt that still gets
    // kStatusUnknown, because it never enters issuedPayloads.
    if (!state_->issuedPayloads.contains(*payload))
        return {{"status", kStatusUnknown}};
    return {{"status", 0}, {"receipt", QJsonDocument::fromJson(*payload).object()}};
}

QJsonObject StoreApi::purchase(const QString& device, const QString& productId,
                               const QString& applicationUsername, const QString& request)
{
    State* state = state_.get();
    // Accepts 1 to 64 ASCII letters, digits or hyphens.
    static const QRegularExpression deviceForm(QStringLiteral("^[A-Za-z0-9-]{1,64}$"));
    const auto product = state->product(productId);
    auto failed = [](const QString& error) { return QJsonObject{{"state", "failed"}, {"error", error}}; };
    if (!deviceForm.match(device).hasMatch())
        return failed(QStringLiteral("unknown device"));
    if (applicationUsername.size() > kMaxApplicationUsername)
        return failed(QStringLiteral("application username too long"));
    // A request asked again (its answer was lost): the transaction made
    // for it, never a second charge.
    const QString key = request.isEmpty() ? QString() : device + QLatin1Char('/') + request;
    // The replay check runs before the refusal and forced-failure checks. A repeated request
    // therefore gets its original answer even while payments are refused, and it consumes no
    // forced failure.
    if (!key.isEmpty() && state->answered.contains(key))
        return state->answered.value(key);
    if (state->refuse)
        return failed(QStringLiteral("payments refused"));
    // A forced failure is consumed even when the product is unknown, because that check comes
    // later.
    if (state->failures > 0) {
        --state->failures;
        return failed(QStringLiteral("purchase failed"));
    }
    if (!product)
        return failed(QStringLiteral("unknown product"));
    // The counter is zero-padded to six digits after the prefix; the first transaction is
    // "1000000000001".
    const QString tid = QStringLiteral("1000000%1").arg(++state->transactions, 6, 10, QLatin1Char('0'));
    QJsonObject entry{{"transaction_id", tid},
                      {"product_id", product->id},
                      {"quantity", "1"},
                      {"purchase_date_ms", QString::number(qint64(kit::Date::now().secondsSinceEpoch() * 1000))}};
    if (!applicationUsername.isEmpty())
        entry.insert("application_username", applicationUsername);
    state->purchases.append(entry);
    state->inApp[device].append(entry);
    // N in "device-N" is store-wide. If device "a" buys after one earlier purchase by any device,
    // its receipt id is "a-2".
    const QJsonObject payload{{"receipt_id", QStringLiteral("%1-%2").arg(device).arg(++state->receipts)},
                              {"bundle_id", "tv.veltora.app"},
                              {"device", device},
                              {"in_app", state->inApp.value(device)}};
    const QByteArray bytes = QJsonDocument(payload).toJson(QJsonDocument::Compact);
    const auto sig = kit::Rsa::sign(bytes, state->privateKey, kit::Rsa::Hash::Sha256);
    if (!sig)
        return failed(QStringLiteral("store error"));
    // Recording the exact signed bytes is what lets validate() recognise this receipt later.
    state->issuedPayloads.insert(bytes);
    const QByteArray file = receiptFile(bytes, *sig);
    // The device's stored receipt is replaced by the newest one.
    state->latestReceipt.insert(device, file);
    const QJsonObject answer{{"state", "purchased"},
                             {"transaction_id", tid},
                             {"product_id", product->id},
                             {"receipt", QString::fromLatin1(file.toBase64())}};
    if (!key.isEmpty())
        state->answered.insert(key, answer);
    return answer;
}

// Removes the first entry with this id from the device's unfinished list. Receipts already issued
// keep listing it, but later ones do not. An unknown device or an empty id gives false.
bool StoreApi::finish(const QString& device, const QString& transactionId)
{
    auto it = state_->inApp.find(device);
    if (it == state_->inApp.end() || transactionId.isEmpty())
        return false;
    for (qsizetype i = 0; i < it->size(); ++i) {
        if (kit::Json::text(it->at(i).toObject().value("transaction_id")) == transactionId) {
            it->removeAt(i);
            return true;
        }
    }
    return false;
}

// An unknown device gives an empty array.
QJsonArray StoreApi::unfinished(const QString& device) const { return state_->inApp.value(device); }

void StoreApi::install(ApiServer& server)
{
    // The lambda owns a copy of the shared pointer, so this route keeps the state alive on its
    // own.
    auto state = state_;
    server.route(QLatin1String(kProductsPath), [state](const HttpRequest& request) {
        QJsonArray found;
        QJsonArray invalid;
        // Empty pieces are skipped, so "a,,b" asks for two ids. Each unsold id goes to "invalid"
        // in request order.
        for (const QString& id : request.param(QStringLiteral("ids")).split(',', Qt::SkipEmptyParts)) {
            if (auto p = state->product(id))
                found.append(QJsonObject{{"id", p->id}, {"title", p->title}, {"price", p->price},
                                         {"currency", "CNY"}});
            else
                invalid.append(id);
        }
        return HttpReply::json(QJsonObject{{"products", found}, {"invalid", invalid}});
    });

    server.route(QLatin1String(kPurchasePath), [this](const HttpRequest& request) {
        if (request.method != "POST")
            return HttpReply::json(QJsonObject{{"error", "POST only"}}, 405);
        // Both an absent and an empty "request" parameter give an empty key, which disables replay
        // matching.
        const QString key = request.hasParam(QStringLiteral("request")) ? request.param(QStringLiteral("request"))
                                                                       : QString();
        return HttpReply::json(purchase(request.param(QStringLiteral("device")),
                                        request.param(QStringLiteral("product")),
                                        request.param(QStringLiteral("application_username")), key));
    });

    server.route(QLatin1String(kFinishPath), [this](const HttpRequest& request) {
        if (request.method != "POST")
            return HttpReply::json(QJsonObject{{"error", "POST only"}}, 405);
        return HttpReply::json(QJsonObject{{"finished", finish(request.param(QStringLiteral("device")),
                                                               request.param(QStringLiteral("transaction_id")))}});
    });

    server.route(QLatin1String(kReceiptPath), [state](const HttpRequest& request) {
        // An unknown device gives an empty file, so "receipt" is an empty string.
        const QByteArray file = state->latestReceipt.value(request.param(QStringLiteral("device")));
        return HttpReply::json(QJsonObject{{"receipt", QString::fromLatin1(file.toBase64())}});
    });

    server.route(QLatin1String(kVerifyPath), [this](const HttpRequest& request) {
        if (request.method != "POST")
            return HttpReply::json(QJsonObject{{"status", 21000}});
        return HttpReply::json(validate(request.body));
    });
}

} // namespace standin
