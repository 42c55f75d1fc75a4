#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

namespace standin {

// What the service keeps about the accounts' money: the money balance (yuan,
// kept in whole cents) per account, starting from the account's "balance"
// field, with the diamonds the account has bought from it so far; the
// transaction records that "Api/User/accountdetail" lists, and the store
// transactions credited so far. Accounts are keyed by their "username".
// Diamonds stay in SampleData.
class Ledger {
public:
    double money(const QJsonObject& account);
    // Rounded to the cent.
    void setMoney(const QJsonObject& account, double amount);
    // Takes `diamonds` more diamonds' price from the money balance: what all
    // the diamonds the account has bought from it cost as one lot
    // (`costInCents` of their total) less what was charged for them before,
    // so that equal totals cost equal money to the cent however they were
    // split. False, and nothing taken, when the balance falls short.
    bool payForDiamonds(const QJsonObject& account, qint64 diamonds, qint64 (*costInCents)(qint64 total));

    // A record in the form the records list shows: "createtime" (month-day),
    // "ry" (hour:minute), "specialdes" (what), "paymentby" (how), "realprice"
    // (the signed amount), stamped with the local date and time it is made.
    void addRecord(const QString& uid, const QString& what, const QString& by, const QString& amount);
    // Newest first.
    QList<QJsonObject> records(const QString& uid) const;

    // Notes a store transaction as credited: true the first time, false for
    // one credited before (which must not be credited again).
    bool markCredited(const QString& transactionId);

    // Money as the service shows it: whole amounts without decimals, else two.
    static QString moneyText(double amount);

private:
    struct Purse {
        qint64 cents = 0;
        qint64 diamondsBought = 0;
    };
    Purse& purse(const QJsonObject& account);

    QHash<QString, Purse> purses_;
    QHash<QString, QList<QJsonObject>> records_; // oldest first
    QSet<QString> creditedTransactions_;
};

} // namespace standin
