#include "standin/AccountApi.h"

#include "standin/ApiServer.h"
#include "standin/LoginThrottle.h"
#include "standin/PhoneNumber.h"
#include "standin/SampleData.h"

#include "platform/core/data/Json.h"

namespace standin {

void AccountApi::install(ApiServer& server, SampleData& data, LoginThrottle& throttle)
{
    // A fresh token for a user whose username and password digest match;
    // -129 for anything else (no such user, wrong password, missing fields,
    // a number in look-alike digits), and for every try of a client while
    // its wrong passwords hold it locked. A phone number logs in in any of
    // its forms ("+8613800000001" is "13800000001").
    server.route(QLatin1String(kLoginPath), [&data, &throttle](const HttpRequest& r) {
        const QString typed = r.param(QStringLiteral("username"));
        const QString userpwd = r.param(QStringLiteral("userpwd"));
        if (typed.isEmpty() || userpwd.isEmpty() || PhoneNumber::hasForeignDigits(typed))
            return HttpReply::envelope(kCodeWrongLogin, QStringLiteral("账号或密码有误"));
        const QString number = PhoneNumber::canonical(typed);
        const QString username = number.isEmpty() ? typed : number;
        const QString client = clientOf(r.peer);
        if (throttle.isLocked(client, username))
            return HttpReply::envelope(kCodeWrongLogin, tooManyTries());
        auto account = data.login(username, userpwd);
        if (!account) {
            throttle.noteWrong(client, username);
            return HttpReply::envelope(kCodeWrongLogin, QStringLiteral("账号或密码有误"));
        }
        throttle.noteRight(client, username);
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
