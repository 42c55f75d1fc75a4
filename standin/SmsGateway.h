#pragma once

#include "standin/RateLimit.h"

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
// "103" no content, "104" an unknown action, "105" too many messages: more
// than kMessagesPerMinute to one number in the last minute, or more than
// kMessagesPerClient from one client (by its address, across numbers) in
// the last kClientWindow seconds. Every message taken goes to the outbox and
// is printed to the log (stderr), so a person running the demo can read the
// code; the account's password is never printed.
//
// A number counts by its one form (PhoneNumber::canonical): "+8613800000001"
// and "13800000001" are one number, with one limit and one code; a number in
// any other form, such as in full-width digits, is refused ("102").
//
// The gateway also remembers the verification code of the last message to
// each number, so that the account routes can ask whether a code proves the
// number: it does for kCodeLifetime seconds after it was sent, once, and a
// code is void after kMaxWrongCodes wrong tries, so more guesses need new
// codes, which the send limits slow down. Wrong tries also count against the
// client that makes them at that number, whatever codes were sent: after
// kWrongCodesPerClient of them within kWrongCodeWindow seconds no code
// proves the number to that client until the oldest leaves the window. As
// with the login lock (LoginThrottle), the lock falls on the client that
// guesses, so nobody can keep the holder of the number out from elsewhere;
// only when kWrongCodesPerNumber wrong tries from all clients together fall
// within the window, which takes guessing spread over many clients, does
// no code prove the number to anyone until the oldest leaves it.
//
// Nothing grows without bound: the outbox keeps the last kOutboxCapacity
// messages of the last kOutboxLifetime seconds, and the tables by number
// and by client forget what has lapsed and hold at most kTableCapacity keys.
class SmsGateway {
public:
    static constexpr const char* kPath = "sms/";
    static constexpr int kMessagesPerMinute = 3;
    static constexpr int kMessagesPerClient = 10;
    static constexpr double kClientWindow = 600; // seconds
    static constexpr double kCodeLifetime = 600; // seconds
    // What guessing is left against a four-digit code (10,000 values): one
    // client gets at most kWrongCodesPerClient = 10 wrong tries an hour at a
    // number, a 1 in 1,000 chance an hour of hitting its code, and all
    // clients together at most kWrongCodesPerNumber = 100, 1 in 100 an
    // hour, which takes ten clients and then shuts the number for the rest of
    // the hour. Across numbers a client is held by its sends: its own sends
    // make at most 60 codes an hour (kMessagesPerClient in kClientWindow),
    // each void after kMaxWrongCodes = 5 wrong tries, so 300 guesses an
    // hour, about a 3 in 100 chance an hour that one of its numbers falls.
    static constexpr int kMaxWrongCodes = 5;
    static constexpr int kWrongCodesPerClient = 10;
    static constexpr int kWrongCodesPerNumber = 100;
    static constexpr double kWrongCodeWindow = 3600; // seconds
    static constexpr int kOutboxCapacity = 200;
    static constexpr double kOutboxLifetime = 3600; // seconds
    static constexpr int kTableCapacity = 10000;
    // The stand-in's own gateway account (no real service's).
    static constexpr const char* kDefaultUid = "veltoras";
    static constexpr const char* kDefaultPassword = "5e8a3c1f9b7d2a4e6c0f8b1d3a5e7c9f";

    struct Message {
        QString mobile; // its one form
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

    // Locked: too many wrong tries at the number from this client, or from
    // all clients together; refused whatever the code.
    enum class CodeCheck { Accepted, NoCode, Wrong, Expired, TooManyWrong, Locked };
    // Whether `code`, tried by `client` (clientOf), is the code last sent to
    // `mobile` (in any of its forms), still fresh and not void. A wrong one
    // counts against the code, against the client at that number and
    // against the number.
    CodeCheck checkCode(const QString& client, const QString& mobile, const QString& code);
    // The number's code has served: it proves nothing more.
    void useCode(const QString& mobile);

    // Entries held in the tables by number and by client (for checking
    // that they stay bounded).
    int heldEntries() const;

private:
    struct SentCode {
        QString code;
        kit::TimePoint sentAt;
        int wrongTries = 0;
    };
    void keep(const Message& message);

    QString uid_;
    QString password_;
    QList<Message> outbox_;
    BoundedTable<SentCode> codes_;  // by number
    RecentEvents numberSends_;      // messages taken, by number
    RecentEvents clientSends_;      // messages taken, by client
    RecentEvents clientWrongCodes_; // wrong codes, by client and number
    RecentEvents wrongCodes_;       // wrong codes, by number
    bool print_ = true;
};

} // namespace standin
