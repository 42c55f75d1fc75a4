#pragma once

#include "common/account/KTAccount.h"
#include "platform/services/StoreProduct.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

// What the purchase coordinator keeps across starts, in one file of the
// Documents folder readable by its user only (it holds buyers' tokens):
// - the buyer of each purchase, under the opaque name its payment carries:
//   the username and token of the account that bought;
// - the store transactions credited, so one credited but not finished (the
//   application ended in between) is finished without a second report;
// - the transactions that can never be reported, with the reason, so a paid
//   purchase that cannot be credited is never simply forgotten.
class KTPurchaseRecords {
public:
    struct Buyer {
        QString username; // empty for a guest, who is known by the token alone
        QString token;
    };
    struct OnRecord {
        QString transactionId;
        QString productId;
        QString buyer; // the payment's buyer name
        QString reason;
    };

    KTPurchaseRecords();
    static QString filePath();

    // The opaque name of the account as a buyer; remembers the account's
    // token under it (the latest token of that account).
    QString rememberBuyer(const KTAccount& account);
    std::optional<Buyer> buyer(const QString& name) const;
    // Whether the account is that buyer (the same user, or the same guest).
    static bool isBuyer(const Buyer& buyer, const KTAccount& account);
    // Drops the buyers no unfinished payment names any more.
    void keepBuyers(const QSet<QString>& names);

    bool isCredited(const QString& transactionId) const { return credited_.contains(transactionId); }
    void markCredited(const QString& transactionId);

    void putOnRecord(const kit::StoreTransaction& transaction, const QString& reason);
    QList<OnRecord> onRecord() const { return onRecord_; }

private:
    static QString buyerName(const KTAccount& account);
    void load();
    void save() const;

    QHash<QString, Buyer> buyers_;
    QSet<QString> credited_;
    QList<OnRecord> onRecord_;
};
