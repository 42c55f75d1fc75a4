#include "standin/SmsGateway.h"

#include "standin/ApiServer.h"

#include "platform/core/Clock.h"

#include <QJsonObject>
#include <cstdio>

namespace standin {

namespace {

HttpReply gatewayReply(const char* stat, const QString& message)
{
    HttpReply r = HttpReply::json(QJsonObject{{"stat", QLatin1String(stat)}, {"message", message}});
    r.contentType = "text/html; charset=utf-8";
    return r;
}

bool isMobile(const QString& s)
{
    if (s.isEmpty() || s.size() > 20)
        return false;
    for (QChar c : s)
        if (!c.isDigit())
            return false;
    return true;
}

} // namespace

SmsGateway::SmsGateway() : uid_(QLatin1String(kDefaultUid)), password_(QLatin1String(kDefaultPassword)) {}

void SmsGateway::setAccount(const QString& uid, const QString& password)
{
    uid_ = uid;
    password_ = password;
}

void SmsGateway::install(ApiServer& server)
{
    server.route(QLatin1String(kPath), [this](const HttpRequest& r) {
        if (r.param(QStringLiteral("ac")) != QLatin1String("send"))
            return gatewayReply("104", QStringLiteral("未知操作"));
        const QString uid = r.param(QStringLiteral("uid"));
        const QString pwd = r.param(QStringLiteral("pwd"));
        if (uid.isEmpty() || pwd.isEmpty() || uid != uid_ || pwd != password_)
            return gatewayReply("101", QStringLiteral("验证失败"));
        const QString mobile = r.param(QStringLiteral("mobile"));
        if (!isMobile(mobile))
            return gatewayReply("102", QStringLiteral("号码有误"));
        const QString content = r.param(QStringLiteral("content"));
        if (content.isEmpty())
            return gatewayReply("103", QStringLiteral("内容为空"));
        outbox_.append(Message{mobile, content, kit::Clock::now()});
        if (print_) {
            std::fprintf(stderr, "sms to %s: %s\n", qPrintable(mobile), content.toUtf8().constData());
            std::fflush(stderr);
        }
        return gatewayReply("100", QStringLiteral("发送成功"));
    });
}

} // namespace standin
