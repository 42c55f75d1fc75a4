#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

namespace standin {

class ApiServer;

// The payment service's cashier. POST "gateway/pay" with the form fields
// "order" (the signed order string) and "scheme" (the application's return
// scheme) answers {"url": "<scheme>://safepay/?resultStatus=...&memo=...&result=..."},
// the address the payment service opens to hand the result back to the
// application. "9000" when the order's RSA-SHA1 signature holds under the
// configured public key (and the order names "sign_type" "RSA"), "4000"
// otherwise (no key configured, no or wrong signature, a changed order).
class PayCashier {
public:
    static constexpr const char* kPayPath = "gateway/pay";

    PayCashier();
    ~PayCashier();
    void install(ApiServer& server);

    // The merchant's public key (PEM or base64 DER).
    void setPublicKey(const QByteArray& key);
    // Orders the cashier took, signed or not, in order.
    int orderCount() const;

    // "9000" or "4000" for a signed order string.
    QString check(const QString& signedOrder) const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace standin
