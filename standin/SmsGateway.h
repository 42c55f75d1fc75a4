#pragma once

#include <QList>
#include <QString>

namespace standin {

class ApiServer;

// The stand-in's SMS gateway on the path "sms/": GET with "ac" ("send"),
// "uid" and "pwd" (the gateway account), "mobile" and "content". It checks
// the account and answers as the gateway does, a JSON object under
// text/html: {"stat": "100", "message": "发送成功"} when the message is taken;
// "101" a wrong or missing account, "102" a missing or malformed number,
// "103" no content, "104" an unknown action. Every message taken goes to
// the outbox and is printed to the log (stderr), so a person running the demo
// can read the code; the account's password is never printed.
class SmsGateway {
public:
    static constexpr const char* kPath = "sms/";
    // The stand-in's own gateway account (no real service's).
    static constexpr const char* kDefaultUid = "veltoras";
    static constexpr const char* kDefaultPassword = "5e8a3c1f9b7d2a4e6c0f8b1d3a5e7c9f";

    struct Message {
        QString mobile;
        QString content;
        double sentAt = 0; // kit clock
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

private:
    QString uid_;
    QString password_;
    QList<Message> outbox_;
    bool print_ = true;
};

} // namespace standin
