#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include "platform/core/time/TimePoint.h"

namespace standin {

class ApiServer;

// The stand-in's SMS gateway on the path "sms/": GET with "ac" ("send"),
// "uid" and "pwd" (the gateway account), "mobile" and "content". It checks
// the account and answers as the gateway does, a JSON object under
// text/html: {"stat": "100", "message": "发送成功"} when the message is taken;
// "101" a wrong or missing account, "102" a missing or malformed number,
// "103" no content, "104" an unknown action, "105" too many messages to one
// number (more than kMessagesPerMinute in the last minute). Every message
// taken goes to the outbox and is printed to the log (stderr), so a person
// running the demo can read the code; the account's password is never
// printed.
//
// The gateway also remembers the verification code of the last message to
// each number, so that the account routes can ask whether a code proves the
// number: it does for kCodeLifetime seconds after it was sent, once, and a
// number's code is void after kMaxWrongCodes wrong tries.
class SmsGateway {
public:
    static constexpr const char* kPath = "sms/";
    static constexpr int kMessagesPerMinute = 3;
    static constexpr double kCodeLifetime = 600; // seconds
    static constexpr int kMaxWrongCodes = 5;
    // The stand-in's own gateway account (no real service's).
    static constexpr const char* kDefaultUid = "veltoras";
    static constexpr const char* kDefaultPassword = "5e8a3c1f9b7d2a4e6c0f8b1d3a5e7c9f";

    struct Message {
        QString mobile;
        QString content;
        kit::TimePoint sentAt;
    };

    SmsGateway();
    void install(ApiServer& server);

    void setAccount(const QString& uid, const QString& password);
    QString uid() const { return uid_; }
    QString password() const { return password_; }

    QList<Message> outbox() const { return outbox_; }
    void clearOutbox() { outbox_.clear(); }
    // Prints each message taken to stderr (on by default).
    void setPrintsMessages(bool on) { print_ = on; }

    enum class CodeCheck { Accepted, NoCode, Wrong, Expired, TooManyWrong };
    // Whether `code` is the code last sent to `mobile`, still fresh and not
    // void. A wrong one counts against the number's code.
    CodeCheck checkCode(const QString& mobile, const QString& code);
    // The number's code has served: it proves nothing more.
    void useCode(const QString& mobile) { codes_.remove(mobile); }

private:
    struct SentCode {
        QString code;
        kit::TimePoint sentAt;
        int wrongTries = 0;
    };
    bool acceptsMessageTo(const QString& mobile) const;

    QString uid_;
    QString password_;
    QList<Message> outbox_;
    QHash<QString, SentCode> codes_; // by number
    bool print_ = true;
};

} // namespace standin
