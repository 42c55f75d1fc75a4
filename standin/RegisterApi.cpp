#include "standin/RegisterApi.h"

#include "standin/ApiServer.h"
#include "standin/SampleData.h"
#include "standin/SmsGateway.h"
#include "standin/SocialIdentities.h"

#include <optional>

namespace standin {

namespace {

bool isPhoneNumber(const QString& s)
{
    if (s.size() != 11)
        return false;
    for (QChar c : s)
        if (!c.isDigit())
            return false;
    return true;
}

// Nothing when the request's "smscode" is the fresh code last sent to
// `phone`; else the refusal to answer. The route uses the code up once the
// change is made.
std::optional<HttpReply> refusedProof(SmsGateway& sms, const QString& phone, const HttpRequest& r)
{
    switch (sms.checkCode(phone, r.param(QStringLiteral("smscode")))) {
    case SmsGateway::CodeCheck::Accepted:
        return std::nullopt;
    case SmsGateway::CodeCheck::Expired:
        return HttpReply::envelope(RegisterApi::kCodeRefused, QStringLiteral("验证码已过期"));
    case SmsGateway::CodeCheck::TooManyWrong:
        return HttpReply::envelope(RegisterApi::kCodeRefused, QStringLiteral("验证码错误次数过多，请重新获取"));
    case SmsGateway::CodeCheck::NoCode:
    case SmsGateway::CodeCheck::Wrong:
        break;
    }
    return HttpReply::envelope(RegisterApi::kCodeRefused, QStringLiteral("验证码有误"));
}

} // namespace

void RegisterApi::install(ApiServer& server, SampleData& data, SmsGateway& sms, const SocialIdentities& identities)
{
    server.route(QLatin1String(kRegisterPath), [&data, &sms](const HttpRequest& r) {
        const QString username = r.param(QStringLiteral("username"));
        const QString nickname = r.param(QStringLiteral("nickname"));
        const QString userpwd = r.param(QStringLiteral("userpwd"));
        if (!isPhoneNumber(username) || nickname.trimmed().isEmpty() || !SampleData::isMd5Hex(userpwd))
            return HttpReply::envelope(kCodeRefused, QStringLiteral("参数有误"));
        if (auto refused = refusedProof(sms, username, r))
            return *refused;
        switch (data.registerUser(username, nickname, userpwd)) {
        case SampleData::RegisterResult::Registered:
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
        const QString phone = r.param(QStringLiteral("phone"));
        const QString userpwd = r.param(QStringLiteral("userpwd"));
        if (!isPhoneNumber(phone) || !SampleData::isMd5Hex(userpwd))
            return HttpReply::envelope(kCodeRefused, QStringLiteral("修改失败"));
        if (auto refused = refusedProof(sms, phone, r))
            return *refused;
        if (!data.resetPassword(phone, userpwd))
            return HttpReply::envelope(kCodeRefused, QStringLiteral("修改失败"));
        sms.useCode(phone);
        return HttpReply::envelope(200, QStringLiteral("修改成功"));
    });

    server.route(QLatin1String(kChangePath), [&data, &sms](const HttpRequest& r) {
        if (!data.accountForToken(r.param(QStringLiteral("accesstoken"))))
            return HttpReply::envelope(kCodeBadToken, QStringLiteral("请先登录"));
        if (auto refused = refusedProof(sms, r.param(QStringLiteral("phone")), r))
            return *refused;
        switch (data.changePassword(r.param(QStringLiteral("accesstoken")), r.param(QStringLiteral("olduserpwd")),
                                    r.param(QStringLiteral("newuserpwd")))) {
        case SampleData::ChangeResult::Changed:
            sms.useCode(r.param(QStringLiteral("phone")));
            return HttpReply::envelope(200, QStringLiteral("修改成功"));
        case SampleData::ChangeResult::UnknownToken:
            return HttpReply::envelope(kCodeBadToken, QStringLiteral("请先登录"));
        case SampleData::ChangeResult::WrongPassword:
        case SampleData::ChangeResult::Malformed:
            break;
        }
        return HttpReply::envelope(kCodeRefused, QStringLiteral("修改失败"));
    });

    server.route(QLatin1String(kSocialPath), [&data, &identities](const HttpRequest& r) {
        const QString openid = r.param(QStringLiteral("openid"));
        const QString nickname = r.param(QStringLiteral("nickname"));
        if (openid.isEmpty() || nickname.isEmpty() || r.param(QStringLiteral("loginflag")) != QLatin1String("3"))
            return HttpReply::envelope(kCodeRefused, QStringLiteral("参数有误"));
        if (!identities.vouchesFor(openid, r.param(QStringLiteral("platformtoken"))))
            return HttpReply::envelope(kCodeRefused, QStringLiteral("身份无法验证"));
        return HttpReply::envelope(200, data.socialLogin(openid, nickname, r.param(QStringLiteral("headimage"))));
    });
}

} // namespace standin
