#pragma once

#include "standin/SampleRoom.h"

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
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
//
// It also holds the live rooms of the home lists, the rooms each account
// follows, and the RTMP host ("host:port") the rooms' streams are played from
// and published to.
class SampleData {
public:
    using AccountLookup = std::function<std::optional<QJsonObject>(const QString& token)>;

    static constexpr int kTokenLifetime = 7200; // seconds
    static constexpr int kExperiencePerLevel = 500;

    // The level ("gradeid") of an account with that many experience points:
    // every account's level follows its points by this one rule.
    static QString levelFor(qint64 experience);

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

    // ---- Registration and passwords. A password is kept only as a salted
    // SHA-256 of the MD5 digest the application sends, never as received.

    // Whether an account has this username, or this nickname.
    bool hasUsername(const QString& username) const;
    bool hasNickname(const QString& nickname) const;
    enum class RegisterResult { Registered, Taken, Malformed };
    // A new user (type "2") with the phone number as username and phone.
    RegisterResult registerUser(const QString& phone, const QString& nickname, const QString& passwordMd5);
    // Sets the password of the user with that username; false for none.
    bool resetPassword(const QString& username, const QString& passwordMd5);
    enum class ChangeResult { Changed, UnknownToken, WrongPassword, Malformed };
    ChangeResult changePassword(const QString& token, const QString& oldMd5, const QString& newMd5);
    // The account of a social-network identity (type "3" until a phone is
    // bound), made on first sight, with a fresh token.
    QJsonObject socialLogin(const QString& openid, const QString& nickname, const QString& headimage);
    // Whether a text is a lower-case or upper-case hex MD5 digest.
    static bool isMd5Hex(const QString& text);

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

    // The messaging logins (emcid, emcpwd) of the accounts. Every account
    // has one of its own, guests too: made with the account (registration,
    // social login, a guest token, addUser without one).
    QList<QPair<QString, QString>> messagingAccounts() const;
    // Told of each messaging login made from now on, so the messaging server
    // gets the account; none by default.
    using MessagingHook = std::function<void(const QString& emcid, const QString& emcpwd)>;
    void setMessagingHook(MessagingHook hook);

    // ---- Rooms

    // Every room, in list order (by category, then as added).
    QList<SampleRoom> rooms() const;
    std::optional<SampleRoom> room(const QString& roomid) const;
    // The live rooms of one category in list order; category 0 gives all.
    QList<SampleRoom> liveRooms(int category = 0) const;
    // The live rooms on the hot list, in list order.
    QList<SampleRoom> recommendedRooms() const;
    // Stream titles of the live rooms: what test-pattern publishers must send
    // (to <hub>/<title>) so that every listed room plays.
    QStringList liveStreamNames() const;
    // Adds a room, or replaces the room with the same roomid.
    void addRoom(const SampleRoom& room);
    // Starts or ends a room's broadcast: a live room gets a broadcast key,
    // a room off the air has none. False for an unknown room.
    bool setRoomLive(const QString& roomid, bool live);

    // "host:port" of the RTMP server the rooms' streams play from.
    QString rtmpHost() const;
    void setRtmpHost(const QString& host);

    // ---- Follows (by account: every token of an account sees the same)

    enum class FollowResult { Followed, UnknownToken, Guest, UnknownRoom };
    // Records that the token's account follows the room (again is fine).
    // Guests cannot follow.
    FollowResult follow(const QString& token, const QString& roomid);
    // The rooms the token's account follows, in the order followed; nothing
    // for an unknown or expired token.
    std::optional<QList<SampleRoom>> followedRooms(const QString& token) const;
    bool isFollowing(const QString& token, const QString& roomid) const;
    // Drops every follow of the token's account; false for an unknown token.
    bool clearFollows(const QString& token);

    // ---- Account changes (profile, identity verification)
    // The account (uid) a valid token belongs to.
    std::optional<QString> uidForToken(const QString& token) const;
    // Sets the given fields of the token's account; false for an unknown token.
    bool updateAccount(const QString& token, const QJsonObject& fields);
    // A host's verification: a verified host (usertype "2" with a room), an
    // account under review since it sent its papers, or neither.
    enum class HostStatus { Verified = 1, NotVerified = 2, UnderReview = 3 };
    HostStatus hostStatus(const QString& token) const;
    // What a verified host's account record needs for its room, as a login
    // gives it ("usertype", "roomid", "roomcode"); empty unless verified.
    QJsonObject hostAccountFields(const QString& token) const;
    // Puts the token's account under review (false for an unknown token, a
    // guest or a verified host). With approvesHostsAtOnce the review passes at once.
    bool applyForHost(const QString& token);
    // Every account under review becomes a host with a room of its own (off
    // the air); answers how many.
    int approveHostApplications();
    void setApprovesHostsAtOnce(bool approve);
    // Whether the go-live check and the papers' answer carry the host's
    // fields as an "account" object (default on); off, they answer only
    // what the service documents, as a service without that object does.
    void setHostFieldsInAnswers(bool carried);
    bool hostFieldsInAnswers() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace standin
