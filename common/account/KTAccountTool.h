#pragma once

#include "common/account/KTAccount.h"

#include <QString>
#include <functional>
#include <optional>

// Keeps the one current account in the file "account.archiver" in the
// Documents folder. Every write replaces the file; a read decodes it only
// when it has changed since the last read (its inode, size or times differ),
// else gives the record decoded then. The file holds the access token and the messaging
// password, so it is readable by its user only.
class KTAccountTool {
public:
    // Archives the record to the file, replacing it atomically.
    static void saveAccount(const KTAccount& account);
    // The stored record, as the file holds it now; nothing when there is no
    // file, when the file is not an account archive, when the record has no
    // expires_time, or once the current moment is later than it. Every
    // writer keeps or sets the expiry.
    static std::optional<KTAccount> account();
    // Changes the stored record in place and saves it, keeping its expiry,
    // when the stored record still belongs to `token`; false (nothing saved)
    // when the account has changed or gone meanwhile.
    static bool update(const QString& token, const std::function<void(KTAccount&)>& change);
    // The stored record's access token; empty without a record.
    static QString token();
    // Puts the fields a reply gave (keys as the record's names, values as a
    // login gives them) onto the stored record, if it is still the account of
    // that token: the token and the expiry stay the record's own, fields the
    // reply leaves out stay as they were. Answers whether it was stored.
    static bool updateAccount(const QString& token, const QJsonObject& fields);
    // Deletes the file if it exists.
    static void removeAccount();

    static QString accountFilePath();
};
