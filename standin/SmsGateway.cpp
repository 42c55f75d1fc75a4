/*
 * Stands in for an SMS gateway. install registers one route that validates a send, applies the
 * per-number and per-client send limits from RecentEvents, records the message, and stores any
 * verification code in a BoundedTable keyed by the number's canonical form. checkCode and useCode
 * serve other routes: checkCode checks the lock windows, then the stored code's state, and counts
 * wrong tries. A code stays usable until useCode removes it.
 */
#include "standin/SmsGateway.h"

#include "standin/ApiServer.h"
#include "standin/PhoneNumber.h"

#include "platform/core/time/Clock.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>

namespace standin {

namespace {

HttpReply gatewayReply(const char* stat, const QString& message)
{
    HttpReply r = HttpReply::json(QJsonObject{{"stat", QLatin1String(stat)}, {"message", message}});
    // The body is JSON, but the content type is replaced after HttpReply::json builds it.
    r.contentType = "text/html; charset=utf-8";
    return r;
}

// The verification code of a message text ("...验证码是1234..."); empty for
// a text without one.
QString codeIn(const QString& content)
{
    // The pattern is compiled once. Only the first match counts, and it takes 4 to 8 digits after
    // the marker.
    static const QRegularExpression code(QStringLiteral("验证码是(\\d{4,8})"));
    return code.match(content).captured(1);
}

} // namespace

SmsGateway::SmsGateway()
    : uid_(QLatin1String(kDefaultUid)), password_(QLatin1String(kDefaultPassword)),
      // A code is kept a while past its lifetime, so that a late try hears
      // that it has expired.
      codes_(kTableCapacity, [](const SentCode& c) { return c.sentAt + 2 * kCodeLifetime; }),
      numberSends_(60, kMessagesPerMinute, kTableCapacity),
      clientSends_(kClientWindow, kMessagesPerClient, kTableCapacity),
      clientWrongCodes_(kWrongCodeWindow, kWrongCodesPerClient, kTableCapacity),
      wrongCodes_(kWrongCodeWindow, kWrongCodesPerNumber, kTableCapacity)
{
}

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
        // The empty checks keep an empty parameter from matching even if the account was set to
        // empty strings.
        if (uid.isEmpty() || pwd.isEmpty() || uid != uid_ || pwd != password_)
            return gatewayReply("101", QStringLiteral("验证失败"));
        const QString mobile = PhoneNumber::canonical(r.param(QStringLiteral("mobile")));
        if (mobile.isEmpty())
            return gatewayReply("102", QStringLiteral("号码有误"));
        const QString content = r.param(QStringLiteral("content"));
        if (content.isEmpty())
            return gatewayReply("103", QStringLiteral("内容为空"));
        const QString client = clientOf(r.peer);
        // Both limits are checked before either is noted, so a refused send counts against
        // neither. For example, a fourth send to one number within a minute gets "105".
        if (numberSends_.reached(mobile) || clientSends_.reached(client))
            return gatewayReply("105", QStringLiteral("发送过于频繁"));
        numberSends_.note(mobile);
        clientSends_.note(client);
        const kit::TimePoint now = kit::Clock::now();
        keep(Message{mobile, content, now});
        // A new code replaces the number's last one and starts its wrong tries again at 0.
        if (const QString code = codeIn(content); !code.isEmpty())
            codes_.entry(mobile) = SentCode{code, now, 0};
        if (print_) {
            std::fprintf(stderr, "sms to %s: %s\n", qPrintable(mobile), content.toUtf8().constData());
            std::fflush(stderr);
        }
        return gatewayReply("100", QStringLiteral("发送成功"));
    });
}

void SmsGateway::keep(const Message& message)
{
    outbox_.append(message);
    const kit::TimePoint since = message.sentAt - kOutboxLifetime;
    // Messages are appended in time order, so dropping from the front is enough. The drop first
    // covers any overflow past capacity, then extends over the leading messages older than the
    // lifetime.
    qsizetype drop = std::max<qsizetype>(0, outbox_.size() - kOutboxCapacity);
    while (drop < outbox_.size() && outbox_[drop].sentAt <= since)
        ++drop;
    outbox_.remove(0, drop);
}

SmsGateway::CodeCheck SmsGateway::checkCode(const QString& client, const QString& mobile, const QString& code)
{
    const QString number = PhoneNumber::canonical(mobile);
    // A malformed number is answered NoCode and counts against nothing.
    if (number.isEmpty())
        return CodeCheck::NoCode;
    const QString guesser = clientKey(client, number);
    // The locks are checked before the code is looked up, so a locked caller is refused even with
    // the right code.
    if (clientWrongCodes_.reached(guesser) || wrongCodes_.reached(number))
        return CodeCheck::Locked;
    SentCode* sent = codes_.find(number);
    if (!sent)
        return CodeCheck::NoCode;
    // A void code stays stored and keeps answering TooManyWrong until a new send replaces it or
    // its entry lapses.
    if (sent->wrongTries >= kMaxWrongCodes)
        return CodeCheck::TooManyWrong;
    if (kit::Clock::now() - sent->sentAt > kCodeLifetime) {
        // Removing the code means a later try at the same number gets NoCode.
        codes_.remove(number);
        return CodeCheck::Expired;
    }
    if (code != sent->code) {
        ++sent->wrongTries;
        clientWrongCodes_.note(guesser);
        wrongCodes_.note(number);
        return CodeCheck::Wrong;
    }
    // Acceptance does not use up the code. The caller must call useCode.
    return CodeCheck::Accepted;
}

void SmsGateway::useCode(const QString& mobile) { codes_.remove(PhoneNumber::canonical(mobile)); }

int SmsGateway::heldEntries() const
{
    // The outbox is not counted here. Only the keyed tables are summed.
    return codes_.size() + numberSends_.size() + clientSends_.size() + clientWrongCodes_.size() + wrongCodes_.size();
}

} // namespace standin
