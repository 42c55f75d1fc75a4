#pragma once

#include <QJsonObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace standin {

// The stand-in's sample data: accounts (guests and users), the tokens they
// hold, and their diamond balances. Every route and the room server read and
// change the same store. Not thread-safe: use it on the thread that runs the
// servers.
//
// An account is kept as the service sends it in "result" (token, type, gender,
// expires, username, nickname, headimage, ..., veltoramoney, emcid, emcpwd):
// text values, "expires" a number, and null where the service has nothing.
class SampleData {
public:
    using AccountLookup = std::function<std::optional<QJsonObject>(const QString& token)>;

    static constexpr int kTokenLifetime = 7200; // seconds

    SampleData();

    // A new guest account (type "1") with a fresh token.
    QJsonObject newGuestAccount();

    // A user account, stored with the MD5 of its password (the form the
    // application sends). `fields` are the account's own fields; "uid" names
    // it (the username when absent). Answers the uid.
    QString addUser(const QJsonObject& fields, const QString& password);
    // A fresh token for the user whose username and password MD5 (lower-case
    // hex) match; nothing otherwise.
    std::optional<QJsonObject> login(const QString& username, const QString& passwordMd5);

    // The account a token belongs to, while the token is valid (kit clock).
    std::optional<QJsonObject> accountForToken(const QString& token) const;
    // The same lookup as a function (for the room server). Safe to call after
    // the store is gone: it answers nothing then.
    AccountLookup accountLookup() const;
    // Ends a token at once.
    void expireToken(const QString& token);

    // Diamonds of the account the token belongs to (-1 for an unknown token).
    qint64 diamonds(const QString& token) const;
    bool setDiamonds(const QString& token, qint64 diamonds);

    static QString md5Hex(const QString& text);

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace standin
