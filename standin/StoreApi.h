#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <memory>

namespace standin {

class ApiServer;

// The platform store's side, and its receipt-validation service.
//
// - GET "store/products?ids=a,b": {"products": [{"id", "title", "price",
//   "currency"}], "invalid": [ids the store does not sell]}.
// - POST "store/purchase" (form: device, product, quantity, request,
//   application_username): a transaction, {"transaction_id", "state":
//   "purchased", "receipt": base64 of the device's new receipt file} or
//   {"state": "failed", "error"}. A request key the device sent before gets
//   the same transaction again, uncharged. The payment's application username
//   (the buyer's opaque name) goes into the transaction's receipt entry.
// - POST "store/finish" (form: device, transaction_id): the device has
//   finished the transaction; {"finished": true} when it was unfinished.
// - GET "store/receipt?device=": {"receipt": base64 of the receipt file}.
//
// A device's receipt lists its transactions not finished yet: every product
// the store sells is a consumable, and a finished consumable leaves the
// receipts issued after it, so a receipt stays small however many purchases
// the device has made.
// - POST "verifyReceipt", body {"receipt-data": base64 of a receipt file}:
//   {"status": 0, "receipt": {...}} for a receipt this store signed and
//   issued; kStatusMalformed when the body or the receipt does not decode,
//   kStatusNotAuthentic when the signature does not hold (made up or
//   altered), kStatusUnknown for a well-signed receipt the store never issued.
//
// A receipt file is the JSON object {"payload": base64 of the receipt's JSON,
// "signature": base64 of the store's RSA-SHA256 signature over those bytes}.
// The signing key is made when the store is created and never leaves it.
class StoreApi {
public:
    static constexpr const char* kProductsPath = "store/products";
    static constexpr const char* kPurchasePath = "store/purchase";
    static constexpr const char* kFinishPath = "store/finish";
    static constexpr const char* kReceiptPath = "store/receipt";
    static constexpr const char* kVerifyPath = "verifyReceipt";
    static constexpr int kStatusMalformed = 21002;
    static constexpr int kStatusNotAuthentic = 21003;
    static constexpr int kStatusUnknown = 21010;
    static constexpr qsizetype kMaxApplicationUsername = 255;

    struct Product {
        QString id;
        QString title;
        QString price; // yuan
    };

    StoreApi();
    ~StoreApi();
    void install(ApiServer& server);

    // Every purchase fails with "payments refused" while on.
    void setRefusePayments(bool refuse);
    // The next `count` purchases fail.
    void failNextPurchases(int count = 1);
    // Products the store sells (the four of the application by default).
    QList<Product> products() const;
    void setProducts(const QList<Product>& products);
    // Purchases made (transactions in the purchased state), in order.
    QList<QJsonObject> purchases() const;

    // The purchase route's work: the answer it sends for a purchase of
    // `product` by `device` (`request`: the device's request key, if any).
    QJsonObject purchase(const QString& device, const QString& product, const QString& applicationUsername,
                         const QString& request = {});
    // The finish route's work: false when the device has no such unfinished
    // transaction.
    bool finish(const QString& device, const QString& transactionId);
    // The transactions the device's next receipt lists (not finished yet).
    QJsonArray unfinished(const QString& device) const;

    // A receipt file over `payload` signed with `privateKey` (PEM); the
    // store's own key when empty. For tests that make up receipts.
    QByteArray signedReceipt(const QJsonObject& payload, const QByteArray& privateKey = {}) const;
    // Answers a validation body as the route does.
    QJsonObject validate(const QByteArray& body) const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace standin
