/*
 * Builds the payment service's order text from a KTPayOrder's fields, signs it with the merchant's
 * RSA key and appends the signature: a caller passes description() to sign(), then gives both
 * results to signedOrder().
 */
#include "account/wallet/KTPayOrder.h"

#include "platform/core/system/Rsa.h"

#include <QStringList>
#include <QUrl>

QString KTPayOrder::description() const
{
    // This list fixes the output order; a field with an empty value is skipped, so an order with
    // only partner and total_fee set reads partner="…"&total_fee="…".
    const QList<QPair<const char*, QString>> fields{
        {"partner", partner},         {"seller_id", sellerID},       {"out_trade_no", outTradeNO},
        {"subject", subject},         {"body", body},                {"total_fee", totalFee},
        {"notify_url", notifyURL},    {"service", service},          {"payment_type", paymentType},
        {"_input_charset", inputCharset}, {"it_b_pay", itBPay},      {"show_url", showURL},
    };
    QStringList parts;
    for (const auto& [key, value] : fields)
        if (!value.isEmpty())
            parts << QStringLiteral("%1=\"%2\"").arg(QLatin1String(key), value);
    return parts.join(QLatin1Char('&'));
}

std::optional<QString> KTPayOrder::sign(const QString& order, const QString& privateKey)
{
    if (privateKey.trimmed().isEmpty())
        return std::nullopt;
    // A blank or whitespace-only key returns nothing before any signing is tried.
    const auto signature = kit::Rsa::sign(order.toUtf8(), privateKey.toLatin1(), kit::Rsa::Hash::Sha1);
    if (!signature)
        return std::nullopt;
    // Every reserved character escaped (the base64 text's "+", "/" and "=").
    return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(signature->toBase64())));
}

QString KTPayOrder::signedOrder(const QString& order, const QString& escapedSignature)
{
    return order + QStringLiteral("&sign=\"%1\"&sign_type=\"RSA\"").arg(escapedSignature);
}
