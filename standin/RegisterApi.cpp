#include "standin/RegisterApi.h"

#include "standin/ApiServer.h"
#include "standin/SampleData.h"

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

} // namespace

void RegisterApi::install(ApiServer& server, SampleData& data)
{
    server.route(QLatin1String(kRegisterPath), [&data](const HttpRequest& r) {
        const QString username = r.param(QStringLiteral("username"));
        const QString nickname = r.param(QStringLiteral("nickname"));
        const QString userpwd = r.param(QStringLiteral("userpwd"));
        if (!isPhoneNumber(username) || nickname.trimmed().isEmpty() || !SampleData::isMd5Hex(userpwd))
            return HttpReply::envelope(kCodeRefused, QStringLiteral("参数有误"));
        switch (data.registerUser(username, nickname, userpwd)) {
        case SampleData::RegisterResult::Registered:
            return HttpReply::envelope(200, QStringLiteral("注册成功"));
        case SampleData::RegisterResult::Taken:
            return HttpReply::envelope(kCodeRefused, QStringLiteral("账号或昵称已存在"));
        case SampleData::RegisterResult::Malformed:
            break;
        }
        return HttpReply::envelope(kCodeRefused, QStringLiteral("参数有误"));
    });

    server.route(QLatin1String(kRecoverPath), [&data](const HttpRequest& r) {
        const QString phone = r.param(QStringLiteral("phone"));
        const QString userpwd = r.param(QStringLiteral("userpwd"));
        if (!isPhoneNumber(phone) || !SampleData::isMd5Hex(userpwd) || !data.resetPassword(phone, userpwd))
            return HttpReply::envelope(kCodeRefused, QStringLiteral("修改失败"));
        return HttpReply::envelope(200, QStringLiteral("修改成功"));
    });

    server.route(QLatin1String(kChangePath), [&data](const HttpRequest& r) {
        switch (data.changePassword(r.param(QStringLiteral("accesstoken")), r.param(QStringLiteral("olduserpwd")),
                                    r.param(QStringLiteral("newuserpwd")))) {
        case SampleData::ChangeResult::Changed:
            return HttpReply::envelope(200, QStringLiteral("修改成功"));
        case SampleData::ChangeResult::UnknownToken:
            return HttpReply::envelope(kCodeBadToken, QStringLiteral("请先登录"));
        case SampleData::ChangeResult::WrongPassword:
        case SampleData::ChangeResult::Malformed:
            break;
        }
        return HttpReply::envelope(kCodeRefused, QStringLiteral("修改失败"));
    });

    server.route(QLatin1String(kSocialPath), [&data](const HttpRequest& r) {
        const QString openid = r.param(QStringLiteral("openid"));
        const QString nickname = r.param(QStringLiteral("nickname"));
        if (openid.isEmpty() || nickname.isEmpty() || r.param(QStringLiteral("loginflag")) != QLatin1String("3"))
            return HttpReply::envelope(kCodeRefused, QStringLiteral("参数有误"));
        return HttpReply::envelope(200, data.socialLogin(openid, nickname, r.param(QStringLiteral("headimage"))));
    });
}

} // namespace standin
