/*
 * Keeps the coordinator's buyers, credited transaction ids and on-record transactions in one JSON
 * file. The constructor loads it, and each change rewrites the whole file through save():
 * rememberBuyer, markCredited for a new id, putOnRecord, and keepBuyers only when it dropped an
 * entry. Buyers are keyed by a hash of the account's identity, so a payment carries no username or
 * token.
 */
#include "account/wallet/KTPurchaseRecords.h"

#include "platform/core/data/Folders.h"
#include "platform/core/data/Json.h"
#include "platform/core/data/StoredFile.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

KTPurchaseRecords::KTPurchaseRecords() { load(); }

QString KTPurchaseRecords::filePath() { return kit::Folders::documents() + QStringLiteral("/purchaseRecords.json"); }

// A named user hashes "user:" plus the username and keeps one name whatever its token; a guest
// hashes "guest:" plus its token, so a new guest token gives a new name. The result is 64
// lowercase hex characters.
QString KTPurchaseRecords::buyerName(const KTAccount& account)
{
    const QString identity = account.username.isEmpty() ? QStringLiteral("guest:") + account.token
                                                        : QStringLiteral("user:") + account.username;
    return QString::fromLatin1(QCryptographicHash::hash(identity.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString KTPurchaseRecords::rememberBuyer(const KTAccount& account)
{
    const QString name = buyerName(account);
    // A known name has its entry replaced, so the latest token is the one kept.
    buyers_.insert(name, Buyer{account.username, account.token});
    save();
    return name;
}

std::optional<KTPurchaseRecords::Buyer> KTPurchaseRecords::buyer(const QString& name) const
{
    const auto it = buyers_.constFind(name);
    // An empty name returns nothing even if an entry with that key exists.
    if (name.isEmpty() || it == buyers_.constEnd())
        return std::nullopt;
    return *it;
}

bool KTPurchaseRecords::isBuyer(const Buyer& buyer, const KTAccount& account)
{
    // A guest buyer matches only a guest account with the same token; a named buyer matches any
    // account with that username, whatever its token.
    return buyer.username.isEmpty() ? account.username.isEmpty() && account.token == buyer.token
                                    : account.username == buyer.username;
}

void KTPurchaseRecords::keepBuyers(const QSet<QString>& names)
{
    const auto before = buyers_.size();
    // An empty set drops every buyer.
    buyers_.removeIf([&names](const auto& entry) { return !names.contains(entry.key()); });
    if (buyers_.size() != before)
        save();
}

void KTPurchaseRecords::markCredited(const QString& transactionId)
{
    // An empty or already credited id causes no write.
    if (transactionId.isEmpty() || credited_.contains(transactionId))
        return;
    credited_.insert(transactionId);
    save();
}

void KTPurchaseRecords::putOnRecord(const kit::StoreTransaction& transaction, const QString& reason)
{
    // Each call appends a new entry; existing entries are never replaced.
    onRecord_.append(OnRecord{transaction.transactionIdentifier, transaction.payment.productIdentifier,
                              transaction.payment.applicationUsername, reason});
    save();
}

void KTPurchaseRecords::load()
{
    // A file that is not a JSON object is damaged (cut short, say): it is set
    // aside before the next save could replace the buyers and the on-record
    // list it holds.
    QJsonObject o;
    // The callback tells StoredFile whether the bytes are usable. A missing or damaged file leaves
    // o empty, so every list starts empty.
    kit::StoredFile::load(filePath(), [&o](const QByteArray& bytes) {
        const QJsonValue parsed = kit::Json::parse(bytes);
        o = parsed.toObject();
        return parsed.isObject();
    });
    // A missing key gives an empty container, and a non-string value reads as an empty string.
    const QJsonObject buyers = o.value("buyers").toObject();
    for (auto it = buyers.begin(); it != buyers.end(); ++it) {
        const QJsonObject b = it.value().toObject();
        buyers_.insert(it.key(), Buyer{b.value("username").toString(), b.value("token").toString()});
    }
    for (const QJsonValue& v : o.value("credited").toArray())
        credited_.insert(v.toString());
    for (const QJsonValue& v : o.value("onRecord").toArray()) {
        const QJsonObject r = v.toObject();
        onRecord_.append(OnRecord{r.value("transaction").toString(), r.value("product").toString(),
                                  r.value("buyer").toString(), r.value("reason").toString()});
    }
}

void KTPurchaseRecords::save() const
{
    // Never over a damaged file that could not be set aside.
    if (kit::StoredFile::held(filePath()))
        return;
    QJsonObject buyers;
    for (auto it = buyers_.begin(); it != buyers_.end(); ++it)
        buyers.insert(it.key(), QJsonObject{{"username", it->username}, {"token", it->token}});
    QJsonArray credited;
    for (const QString& id : credited_)
        credited.append(id);
    QJsonArray onRecord;
    for (const OnRecord& r : onRecord_)
        onRecord.append(QJsonObject{{"transaction", r.transactionId},
                                    {"product", r.productId},
                                    {"buyer", r.buyer},
                                    {"reason", r.reason}});
    // QSaveFile writes to a temporary file and replaces the target only on commit(), so a failed
    // write leaves the previous file whole.
    QSaveFile f(filePath());
    if (!f.open(QIODevice::WriteOnly))
        return;
    // Owner-only permissions are requested because the file holds tokens.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Writes the three keys that load() reads back, as compact JSON.
    f.write(QJsonDocument(QJsonObject{{"buyers", buyers}, {"credited", credited}, {"onRecord", onRecord}})
                .toJson(QJsonDocument::Compact));
    f.commit();
}
