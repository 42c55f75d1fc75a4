#pragma once

#include <QString>
#include <optional>

// A payment order for the payment service, as the device builds it: each
// field written as key="value", joined by "&" in the service's order, a
// field without a value left out.
struct KTPayOrder {
    QString partner;
    QString sellerID;
    QString outTradeNO;
    QString subject;
    QString body;
    QString totalFee;
    QString notifyURL;
    QString service;
    QString paymentType;
    QString inputCharset;
    QString itBPay;
    QString showURL;

    QString description() const;

    // The RSA-SHA1 (PKCS#1 v1.5) signature of the order's UTF-8 bytes with
    // the merchant's private key (base64 of its DER on one line, or PEM),
    // as base64 percent-escaped for the order; nothing when the key does not
    // read or signing fails. The key stays in memory.
    static std::optional<QString> sign(const QString& order, const QString& privateKey);
    // The order followed by its "sign" and "sign_type" fields.
    static QString signedOrder(const QString& order, const QString& escapedSignature);
};
