#include "standin/AccountApi.h"

#include "standin/ApiServer.h"
#include "standin/LoginThrottle.h"
#include "standin/SampleData.h"

#include "platform/core/data/Json.h"

#include <memory>

namespace standin {

void AccountApi::install(ApiServer& server, SampleData& data)
{
    // A fresh token for a user whose username and password digest match;
    // -129 for anything else (no such user, wrong password, missing fields),
    // and for every try while repeated wrong passwords hold the username
    // locked.
    auto throttle = std::make_shared<LoginThrottle>();
    server.route(QLatin1String(kLoginPath), [&data, throttle](const HttpRequest& r) {
        const QString username = r.param(QStringLiteral("username"));
        const QString userpwd = r.param(QStringLiteral("userpwd"));
        if (username.isEmpty() || userpwd.isEmpty())
            return HttpReply::envelope(kCodeWrongLogin, QStringLiteral("账号或密码有误"));
        if (throttle->isLocked(username))
            return HttpReply::envelope(kCodeWrongLogin, QStringLiteral("尝试次数过多，请稍后再试"));
        auto account = data.login(username, userpwd);
        if (!account) {
            throttle->noteWrong(username);
            return HttpReply::envelope(kCodeWrongLogin, QStringLiteral("账号或密码有误"));
        }
        throttle->noteRight(username);
        return HttpReply::envelope(200, *account);
    });

    // A host (usertype "2") is verified; other users are not; guests are
    // refused.
    server.route(QLatin1String(kHostStatusPath), [&data](const HttpRequest& r) {
        auto account = data.accountForToken(r.param(QStringLiteral("accesstoken")));
        if (!account)
            return HttpReply::envelope(kCodeBadToken, QStringLiteral("请先登录"));
        if (kit::Json::intValue(account->value("type")) == 1)
            return HttpReply::envelope(kCodeRefused, QStringLiteral("请先登录"));
        // 1 a verified host, 2 not verified, 3 papers under review. A host's
        // answer also carries what its account record needs for its room.
        const QString token = r.param(QStringLiteral("accesstoken"));
        QJsonObject result{{"status", int(data.hostStatus(token))}};
        if (const QJsonObject host = data.hostAccountFields(token); !host.isEmpty() && data.hostFieldsInAnswers())
            result.insert("account", host);
        return HttpReply::envelope(200, result);
    });
}

} // namespace standin
