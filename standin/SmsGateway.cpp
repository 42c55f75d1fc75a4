#include "standin/SmsGateway.h"

#include "standin/ApiServer.h"

#include "platform/core/time/Clock.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <cstdio>

namespace standin {

namespace {

HttpReply gatewayReply(const char* stat, const QString& message)
{
    HttpReply r = HttpReply::json(QJsonObject{{"stat", QLatin1String(stat)}, {"message", message}});
    r.contentType = "text/html; charset=utf-8";
    return r;
}

// The verification code of a message text ("...验证码是1234..."); empty for
// a text without one.
QString codeIn(const QString& content)
{
    static const QRegularExpression code(QStringLiteral("验证码是(\\d{4,8})"));
    return code.match(content).captured(1);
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
        if (!acceptsMessageTo(mobile))
            return gatewayReply("105", QStringLiteral("发送过于频繁"));
        const kit::TimePoint now = kit::Clock::now();
        outbox_.append(Message{mobile, content, now});
        if (const QString code = codeIn(content); !code.isEmpty())
            codes_.insert(mobile, SentCode{code, now, 0});
        if (print_) {
            std::fprintf(stderr, "sms to %s: %s\n", qPrintable(mobile), content.toUtf8().constData());
            std::fflush(stderr);
        }
        return gatewayReply("100", QStringLiteral("发送成功"));
    });
}

bool SmsGateway::acceptsMessageTo(const QString& mobile) const
{
    const kit::TimePoint since = kit::Clock::now() - 60;
    int recent = 0;
    for (const Message& m : outbox_)
        if (m.mobile == mobile && m.sentAt > since)
            ++recent;
    return recent < kMessagesPerMinute;
}

SmsGateway::CodeCheck SmsGateway::checkCode(const QString& mobile, const QString& code)
{
    const auto it = codes_.find(mobile);
    if (mobile.isEmpty() || it == codes_.end())
        return CodeCheck::NoCode;
    if (it->wrongTries >= kMaxWrongCodes)
        return CodeCheck::TooManyWrong;
    if (kit::Clock::now() - it->sentAt > kCodeLifetime) {
        codes_.erase(it);
        return CodeCheck::Expired;
    }
    if (code != it->code) {
        ++it->wrongTries;
        return CodeCheck::Wrong;
    }
    return CodeCheck::Accepted;
}

} // namespace standin
