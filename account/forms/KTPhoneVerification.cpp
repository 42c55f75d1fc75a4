/*
 * Makes a four-digit SMS code, keeps it together with the number it was sent to, and sends it as
 * message text to the SMS gateway with a GET. send is the entry point. It stores the code before
 * sending, so matches works from that moment whatever the gateway answers. The gateway's reply
 * only decides which HUD message appears; the kept code is not cleared.
 */
#include "account/forms/KTPhoneVerification.h"

#include "common/net/AppConfig.h"
#include "common/helpers/HUDHelper.h"
#include "common/net/JXHTTPTool.h"
#include "platform/core/data/Json.h"
#include "platform/core/system/Random.h"

#include <QJsonObject>

namespace {

// The gateway's answer for a message it has taken.
constexpr const char* kGatewayAccepted = "100";

} // namespace

QString KTPhoneVerification::makeCode()
{
    // A 32-bit random value reduced modulo 10000 gives 0 to 9999, padded to four digits: 42
    // becomes "0042".
    return QStringLiteral("%1").arg(kit::Random::next32() % 10000u, 4, 10, QLatin1Char('0'));
}

QString KTPhoneVerification::messageText(const QString& code)
{
    return QStringLiteral("您的验证码是%1，请提交验证码完成验证。如果有问题请拔打电话：").arg(code)
        + AppConfig::smsContactPhone() + QStringLiteral("。【Veltora财经直播室】");
}

QVariantMap KTPhoneVerification::gatewayParams(const QString& mobile, const QString& code)
{
    return QVariantMap{
        {QStringLiteral("ac"), QStringLiteral("send")},
        {QStringLiteral("uid"), AppConfig::smsGatewayUid()},
        {QStringLiteral("pwd"), AppConfig::smsGatewayPassword()},
        {QStringLiteral("mobile"), mobile},
        {QStringLiteral("content"), messageText(code)},
    };
}

void KTPhoneVerification::sendToGateway(const QString& mobile, const QString& code, QObject* context)
{
    JXHTTPTool::GET(
        AppConfig::smsGatewayUrl(), gatewayParams(mobile, code), nullptr,
        [](const QJsonValue& reply) {
            // A gateway that answers but refuses the message (its "stat" is
            // not the accepted one) has sent nothing: say so.
            const QJsonObject o = reply.toObject();
            // A reply without "stat" counts as success, and so does one whose stat equals the
            // accepted answer.
            if (o.contains(QStringLiteral("stat"))
                && kit::Json::text(o.value(QStringLiteral("stat"))) != QLatin1String(kGatewayAccepted)) {
                HUDHelper::showError(QStringLiteral("短信验证码发送失败"));
                return;
            }
            HUDHelper::showSuccess(QStringLiteral("短信验证码发送成功"));
        },
        [](const kit::HttpError&) { HUDHelper::showError(QStringLiteral("短信验证码发送失败")); }, context);
}

QString KTPhoneVerification::send(const QString& mobile, QObject* context)
{
    const QString fresh = makeCode();
    // The new code replaces the old one before the request is sent, so an earlier code stops
    // matching at once.
    setCode(fresh, mobile);
    sendToGateway(mobile, fresh, context);
    return fresh;
}

void KTPhoneVerification::setCode(const QString& code, const QString& phone)
{
    code_ = code;
    phone_ = phone;
}

bool KTPhoneVerification::matches(const QString& typed, const QString& phoneNow) const
{
    // Before the first send, code_ is empty and nothing matches, not even empty text. Editing the
    // number field afterwards makes even the right code fail.
    return code_.has_value() && typed == *code_ && phoneNow == phone_;
}
