/*
 * Plays a payment cashier: the route counts each order, checks the return scheme, verifies the
 * order's RSA signature through check, and answers with a return URL carrying the result code.
 * State sits behind a shared pointer, and the route lambda captures this, so the cashier must
 * outlive the server's routes.
 */
#include "standin/PayCashier.h"

#include "platform/core/system/Rsa.h"
#include "standin/ApiServer.h"
#include "standin/HttpReply.h"
#include "standin/HttpRequest.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace standin {

// The public key set by setPublicKey and the running count of orders taken.
struct PayCashier::State {
    QByteArray publicKey;
    int orders = 0;
};

PayCashier::PayCashier() : state_(std::make_shared<State>()) {}
PayCashier::~PayCashier() = default;

void PayCashier::setPublicKey(const QByteArray& key) { state_->publicKey = key; }
int PayCashier::orderCount() const { return state_->orders; }

QString PayCashier::check(const QString& signedOrder) const
{
    static const QString failed = QStringLiteral("4000");
    // <order>&sign="<escaped base64>"&sign_type="RSA"
    static const QRegularExpression tail(QStringLiteral("&sign=\"([^\"]*)\"&sign_type=\"([^\"]*)\"$"));
    // The sign and sign_type fields must close the string, so an order with text after them fails.
    const auto m = tail.match(signedOrder);
    if (!m.hasMatch() || m.captured(2) != QLatin1String("RSA") || state_->publicKey.isEmpty())
        return failed;
    // The signed text is everything before "&sign=", read as UTF-8.
    const QString order = signedOrder.left(m.capturedStart(0));
    // The signature is percent-decoded, then strictly base64-decoded; any base64 error fails.
    const QByteArray base64 = QByteArray::fromPercentEncoding(m.captured(1).toLatin1());
    auto signature = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!signature)
        return failed;
    return kit::Rsa::verify(order.toUtf8(), *signature, state_->publicKey, kit::Rsa::Hash::Sha1)
        ? QStringLiteral("9000")
        : failed;
}

void PayCashier::install(ApiServer& server)
{
    server.route(QLatin1String(kPayPath), [this](const HttpRequest& request) {
        // Counted before any check, so a request with a refused scheme still counts.
        ++state_->orders;
        // A letter then at most 63 scheme characters, 64 in all.
        static const QRegularExpression schemeForm(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]{0,63}$"));
        const QString scheme = request.param(QStringLiteral("scheme"));
        if (!schemeForm.match(scheme).hasMatch())
            return HttpReply::json(QJsonObject{{"error", "bad scheme"}}, 400);
        const QString status = check(request.param(QStringLiteral("order")));
        QUrl url;
        url.setScheme(scheme);
        url.setHost(QStringLiteral("safepay"));
        url.setPath(QStringLiteral("/"));
        QUrlQuery q;
        q.addQueryItem(QStringLiteral("resultStatus"), status);
        q.addQueryItem(QStringLiteral("memo"), status == QLatin1String("9000") ? QStringLiteral("支付成功")
                                                                               : QStringLiteral("签名错误"));
        url.setQuery(q);
        // The status and memo reach the application only through this URL's query.
        return HttpReply::json(QJsonObject{{"url", url.toString(QUrl::FullyEncoded)}});
    });
}

} // namespace standin
