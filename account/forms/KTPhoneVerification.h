#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <optional>

// The SMS code that a screen sends to a mobile number and later compares
// with what the user types. The code is made and kept on the device only: it
// goes to the SMS gateway in the message text and never to the API server.
//
// A code is bound to the number it was sent to: it matches only while the
// number field still holds that number, so nobody proves one phone and goes
// on with another number.
class KTPhoneVerification {
public:
    // Four decimal digits with leading zeros, from the kit's random source.
    static QString makeCode();
    // The message text with the code and the service's contact number.
    static QString messageText(const QString& code);
    // The gateway request's parameters: "ac", "uid", "pwd", "mobile", "content".
    static QVariantMap gatewayParams(const QString& mobile, const QString& code);
    // Sends the message through the SMS gateway and shows "短信验证码发送成功"
    // or "短信验证码发送失败". Nothing runs once `context` is gone.
    static void sendToGateway(const QString& mobile, const QString& code, QObject* context);

    // Makes a new code for `mobile`, keeps it (replacing any earlier one) and
    // sends it. Answers the code.
    QString send(const QString& mobile, QObject* context);

    // The code last sent; none before the first send.
    std::optional<QString> code() const { return code_; }
    QString phone() const { return phone_; }
    void setCode(const QString& code, const QString& phone);

    // Exact text equality with the kept code, for the number it was sent to.
    bool matches(const QString& typed, const QString& phoneNow) const;

private:
    std::optional<QString> code_;
    QString phone_;
};
