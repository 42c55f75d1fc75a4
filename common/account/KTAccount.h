#pragma once

#include <optional>

#include "platform/core/data/KeyedArchive.h"
#include "platform/core/data/ModelMapper.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

// The current user as the API server sent it in the "result" of a login-type
// reply. Every field but expires_time holds the JSON value of the key of the
// same name as text (a number as its decimal text; a missing key or a JSON
// null leaves the field a null text).
class KTAccount {
public:
    QString token;        // access token, sent as "accesstoken"
    QString type;         // "1" guest, "2" user with a bound phone, "3" social-network user without one
    QString gender;
    QString expires;      // lifetime of the token in seconds
    QString username;
    QString email;
    QString nickname;
    QString headimage;    // avatar picture URL
    QString phone;
    QString sharecode;
    QString gradeid;      // user level
    QString expervalue;
    QString veltoramoney; // diamonds
    QString balance;
    QString signature;
    QString qq;
    QString weixin;
    QString sina;
    QString roomcode;
    QDateTime expires_time; // the record counts until this moment (inclusive)
    QString usertype;
    QString roomid;       // the user's own room
    QString job;
    QString emcid;        // instant-messaging login
    QString emcpwd;       // instant-messaging password

    // A new record from a reply's "result": the text fields from their keys,
    // then expires_time = now + expires seconds (empty or missing counts 0).
    static KTAccount accountWithDict(const QJsonObject& dict);
    // The account a login or guest reply carries in its "result": nothing when
    // the result is not an object or has no token, since such a record could
    // never make a request and must not replace the stored one.
    static std::optional<KTAccount> accountFromResult(const QJsonValue& result);

    // The mapper's view of the record: every field under its own name as key
    // ("expires_time" as seconds since the epoch). Filling from a dictionary
    // sets the keys present and ignores keys the record does not have.
    static const kit::ModelSchema<KTAccount>& schema();

    // The record's archive: one entry per field under the field's name.
    static constexpr const char* ArchiveClassName = "KTAccount";
    void encodeWithCoder(kit::KeyedArchive& coder) const;
    static KTAccount initWithCoder(const kit::KeyedArchive& coder);

    bool operator==(const KTAccount& other) const = default;
};
