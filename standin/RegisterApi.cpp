/*
 * Installs four account routes. Registration, recovery and change each pass refusedProof before
 * touching SampleData, and they use up the SMS code only after SampleData reports success, so a
 * refused request leaves the code usable. The change route also consults LoginThrottle before the
 * code check and records right or wrong old passwords there. The social route checks its fields
 * and asks SocialIdentities to vouch for the openid before SampleData logs it in. The lambdas
 * capture the stores by reference.
 */
#include "standin/RegisterApi.h"

#include "standin/AccountApi.h"
#include "standin/ApiServer.h"
#include "standin/LoginThrottle.h"
#include "standin/PhoneNumber.h"
#include "standin/SampleData.h"
#include "standin/SmsGateway.h"
#include "standin/SocialIdentities.h"

#include "platform/core/data/Json.h"

#include <optional>

namespace standin {

namespace {

// Nothing when the request's "smscode" is the fresh code last sent to
// `phone` (in its one form); else the refusal to answer. The route uses the
// code up once the change is made. Wrong codes count against the client
// that sends them.
std::optional<HttpReply> refusedProof(SmsGateway& sms, const QString& phone, const HttpRequest& r)
{
    // Every check passes clientOf(peer), so tries from any address in one IPv6 /64 are counted
    // together.
    switch (sms.checkCode(clientOf(r.peer), phone, r.param(QStringLiteral("smscode")))) {
    case SmsGateway::CodeCheck::Accepted:
        return std::nullopt;
    case SmsGateway::CodeCheck::Locked:
        return HttpReply::envelope(RegisterApi::kCodeRefused, AccountApi::tooManyTries());
    case SmsGateway::CodeCheck::Expired:
        return HttpReply::envelope(RegisterApi::kCodeRefused, QStringLiteral("验证码已过期"));
    case SmsGateway::CodeCheck::TooManyWrong:
        return HttpReply::envelope(RegisterApi::kCodeRefused, QStringLiteral("验证码错误次数过多，请重新获取"));
    // NoCode and Wrong fall through to the same generic refusal, so the reply does not show
    // whether a code was ever sent to the number.
    case SmsGateway::CodeCheck::NoCode:
    case SmsGateway::CodeCheck::Wrong:
        break;
    }
    return HttpReply::envelope(RegisterApi::kCodeRefused, QStringLiteral("验证码有误"));
}

} // namespace

void RegisterApi::install(ApiServer& server, SampleData& data, SmsGateway& sms, LoginThrottle& throttle,
                          const SocialIdentities& identities)
{
    server.route(QLatin1String(kRegisterPath), [&data, &sms](const HttpRequest& r) {
        // A number that canonical turns into an empty string is refused below with the parameter
        // error.
        const QString username = PhoneNumber::canonical(r.param(QStringLiteral("username")));
        const QString nickname = r.param(QStringLiteral("nickname"));
        const QString userpwd = r.param(QStringLiteral("userpwd"));
        // The password must already be an MD5 hex digest, and the nickname must contain something
        // besides whitespace.
        if (username.isEmpty() || nickname.trimmed().isEmpty() || !SampleData::isMd5Hex(userpwd))
            return HttpReply::envelope(kCodeRefused, QStringLiteral("参数有误"));
        if (auto refused = refusedProof(sms, username, r))
            return *refused;
        switch (data.registerUser(username, nickname, userpwd)) {
        case SampleData::RegisterResult::Registered:
            // useCode runs only after Registered, so a refusal for a taken number or nickname
            // leaves the same code valid for another try.
            sms.useCode(username);
            return HttpReply::envelope(200, QStringLiteral("注册成功"));
        case SampleData::RegisterResult::Taken:
            return HttpReply::envelope(kCodeRefused, QStringLiteral("账号或昵称已存在"));
        case SampleData::RegisterResult::Malformed:
            break;
        }
        return HttpReply::envelope(kCodeRefused, QStringLiteral("参数有误"));
    });

    server.route(QLatin1String(kRecoverPath), [&data, &sms](const HttpRequest& r) {
        const QString phone = PhoneNumber::canonical(r.param(QStringLiteral("phone")));
        const QString userpwd = r.param(QStringLiteral("userpwd"));
        if (phone.isEmpty() || !SampleData::isMd5Hex(userpwd))
            return HttpReply::envelope(kCodeRefused, QStringLiteral("修改失败"));
        if (auto refused = refusedProof(sms, phone, r))
            return *refused;
        // An unknown number is refused only after the code check, with the same reply as malformed
        // input.
        if (!data.resetPassword(phone, userpwd))
            return HttpReply::envelope(kCodeRefused, QStringLiteral("修改失败"));
        sms.useCode(phone);
        return HttpReply::envelope(200, QStringLiteral("修改成功"));
    });

    // The code proves the account's own number, whatever number the request
    // names; a wrong old password counts toward the client's lock as a wrong
    // login does, and a locked client changes nothing.
    server.route(QLatin1String(kChangePath), [&data, &sms, &throttle](const HttpRequest& r) {
        const QString token = r.param(QStringLiteral("accesstoken"));
        const auto account = data.accountForToken(token);
        if (!account)
            return HttpReply::envelope(kCodeBadToken, QStringLiteral("请先登录"));
        const QString username = kit::Json::text(account->value("username"));
        const QString client = clientOf(r.peer);
        // The lock is checked before the code, so a locked client never reaches checkCode and uses
        // none of the code's tries.
        if (throttle.isLocked(client, username))
            return HttpReply::envelope(kCodeRefused, AccountApi::tooManyTries());
        const QString ownNumber = PhoneNumber::canonical(kit::Json::text(account->value("phone")));
        if (auto refused = refusedProof(sms, ownNumber, r))
            return *refused;
        // Both passwords are passed as sent; judging their form is left to changePassword, which
        // reports Malformed.
        switch (data.changePassword(token, r.param(QStringLiteral("olduserpwd")),
                                    r.param(QStringLiteral("newuserpwd")))) {
        case SampleData::ChangeResult::Changed:
            sms.useCode(ownNumber);
            throttle.noteRight(client, username);
            return HttpReply::envelope(200, QStringLiteral("修改成功"));
        // changePassword can still report an unknown token after the lookup above succeeded; this
        // answers 401 as the lookup would.
        case SampleData::ChangeResult::UnknownToken:
            return HttpReply::envelope(kCodeBadToken, QStringLiteral("请先登录"));
        case SampleData::ChangeResult::WrongPassword:
            // Only a wrong old password counts toward the lock; malformed input does not, and it
            // falls through to the same refusal.
            throttle.noteWrong(client, username);
            break;
        case SampleData::ChangeResult::Malformed:
            break;
        }
        return HttpReply::envelope(kCodeRefused, QStringLiteral("修改失败"));
    });

    server.route(QLatin1String(kSocialPath), [&data, &identities](const HttpRequest& r) {
        const QString openid = r.param(QStringLiteral("openid"));
        const QString nickname = r.param(QStringLiteral("nickname"));
        // loginflag must be exactly "3"; any other value, or none, is refused as a parameter
        // error.
        if (openid.isEmpty() || nickname.isEmpty() || r.param(QStringLiteral("loginflag")) != QLatin1String("3"))
            return HttpReply::envelope(kCodeRefused, QStringLiteral("参数有误"));
        if (!identities.vouchesFor(openid, r.param(QStringLiteral("platformtoken"))))
            return HttpReply::envelope(kCodeRefused, QStringLiteral("身份无法验证"));
        // The result is whatever socialLogin returns, passed on unchanged; headimage may be empty.
        return HttpReply::envelope(200, data.socialLogin(openid, nickname, r.param(QStringLiteral("headimage"))));
    });
}

} // namespace standin
