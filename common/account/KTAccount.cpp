/*
 * Converts an account between three forms: a login reply's JSON result, read through kDictOrder;
 * the keyed archive on disk, written and read through kArchiveOrder; and the mapper schema built
 * from that same archive list. Each table pairs a key with a pointer to a QString member, so one
 * loop handles every text field. expires_time, the only date, is worked out from expires at login
 * and stored under its own key in the archive.
 */
#include "common/account/KTAccount.h"

#include "platform/core/time/Clock.h"
#include "platform/core/time/Date.h"
#include "platform/core/data/Json.h"

#include <cmath>

namespace {

using TextField = QString KTAccount::*;

// One key and the text member it reads or writes; member is nullptr only for the expires_time
// entry of kArchiveOrder.
struct NamedField {
    const char* name;
    TextField member;
};

// The text fields in the order a login reply is read.
const NamedField kDictOrder[] = {
    {"token", &KTAccount::token},
    {"type", &KTAccount::type},
    {"username", &KTAccount::username},
    {"email", &KTAccount::email},
    {"nickname", &KTAccount::nickname},
    {"headimage", &KTAccount::headimage},
    {"phone", &KTAccount::phone},
    {"sharecode", &KTAccount::sharecode},
    {"gradeid", &KTAccount::gradeid},
    {"expervalue", &KTAccount::expervalue},
    {"veltoramoney", &KTAccount::veltoramoney},
    {"balance", &KTAccount::balance},
    {"signature", &KTAccount::signature},
    {"qq", &KTAccount::qq},
    {"weixin", &KTAccount::weixin},
    {"sina", &KTAccount::sina},
    {"roomcode", &KTAccount::roomcode},
    {"expires", &KTAccount::expires},
    {"usertype", &KTAccount::usertype},
    {"gender", &KTAccount::gender},
    {"roomid", &KTAccount::roomid},
    {"job", &KTAccount::job},
    {"emcid", &KTAccount::emcid},
    {"emcpwd", &KTAccount::emcpwd},
};

// The archive's entries, in the order they are written and read; nullptr
// marks the one date entry, expires_time.
const NamedField kArchiveOrder[] = {
    {"token", &KTAccount::token},
    {"type", &KTAccount::type},
    {"expires", &KTAccount::expires},
    {"username", &KTAccount::username},
    {"email", &KTAccount::email},
    {"nickname", &KTAccount::nickname},
    {"headimage", &KTAccount::headimage},
    {"phone", &KTAccount::phone},
    {"sharecode", &KTAccount::sharecode},
    {"gradeid", &KTAccount::gradeid},
    {"expervalue", &KTAccount::expervalue},
    {"veltoramoney", &KTAccount::veltoramoney},
    {"balance", &KTAccount::balance},
    {"signature", &KTAccount::signature},
    {"qq", &KTAccount::qq},
    {"weixin", &KTAccount::weixin},
    {"sina", &KTAccount::sina},
    {"roomcode", &KTAccount::roomcode},
    {"expires_time", nullptr},
    {"usertype", &KTAccount::usertype},
    {"gender", &KTAccount::gender},
    {"roomid", &KTAccount::roomid},
    {"job", &KTAccount::job},
    {"emcid", &KTAccount::emcid},
    {"emcpwd", &KTAccount::emcpwd},
};

} // namespace

KTAccount KTAccount::accountWithDict(const QJsonObject& dict)
{
    KTAccount account;
    for (const NamedField& f : kDictOrder)
        account.*f.member = kit::Json::text(dict.value(QLatin1String(f.name)));
    // expires is stored as text, so it is wrapped back into a JSON value to read it as a number;
    // for example, "7200" means 7200 s, so expires_time lands 7,200,000 ms after now.
    const double seconds = kit::Json::doubleValue(QJsonValue(account.expires));
    // A value that is not finite adds nothing, which makes expires_time equal to now. llround
    // keeps fractions of a second: 1.5 s becomes 1500 ms.
    const qint64 ms = std::isfinite(seconds) ? qint64(std::llround(seconds * 1000.0)) : 0;
    account.expires_time = kit::Date::now().toDateTime().addMSecs(ms);
    return account;
}

std::optional<KTAccount> KTAccount::accountFromResult(const QJsonValue& result)
{
    if (!result.isObject())
        return std::nullopt;
    KTAccount account = accountWithDict(result.toObject());
    // A token made only of spaces counts as no token.
    if (account.token.trimmed().isEmpty())
        return std::nullopt;
    return account;
}

const kit::ModelSchema<KTAccount>& KTAccount::schema()
{
    // Built on first use; the static local guarantees the initialisation runs only once, even when
    // several callers arrive at the same time.
    static const kit::ModelSchema<KTAccount> s = [] {
        kit::ModelSchema<KTAccount> schema;
        for (const NamedField& f : kArchiveOrder) {
            if (f.member)
                schema.field(f.name, f.member);
            else
                schema.field(f.name, &KTAccount::expires_time);
        }
        return schema;
    }();
    return s;
}

void KTAccount::encodeWithCoder(kit::KeyedArchive& coder) const
{
    for (const NamedField& f : kArchiveOrder) {
        if (f.member)
            coder.setText(QLatin1String(f.name), this->*f.member);
        else
            coder.setDate(QLatin1String(f.name), expires_time);
    }
}

KTAccount KTAccount::initWithCoder(const kit::KeyedArchive& coder)
{
    KTAccount account;
    for (const NamedField& f : kArchiveOrder) {
        const QString key = QLatin1String(f.name);
        // A key the archive lacks leaves its field at the default: a null text, or an invalid
        // expires_time, which KTAccountTool::account() then rejects.
        if (!coder.contains(key))
            continue;
        if (f.member)
            account.*f.member = coder.text(key);
        else
            account.expires_time = coder.date(key);
    }
    return account;
}
