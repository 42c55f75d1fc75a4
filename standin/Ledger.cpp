/*
 * Keeps each account's money in whole cents and its diamond purchase count, keyed by username,
 * along with per-user record lists and a set of credited transaction ids. A purse is created the
 * first time it is touched, from the account's balance field, and ignores that field from then on.
 */
#include "standin/Ledger.h"

#include "platform/core/time/Date.h"
#include "platform/core/data/Json.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

namespace standin {

Ledger::Purse& Ledger::purse(const QJsonObject& account)
{
    const QString uid = kit::Json::text(account.value("username"));
    auto it = purses_.find(uid);
    if (it == purses_.end())
        it = purses_.insert(uid, Purse{std::llround(kit::Json::text(account.value("balance")).toDouble() * 100.0)});
    return *it;
}

double Ledger::money(const QJsonObject& account) { return purse(account).cents / 100.0; }

void Ledger::setMoney(const QJsonObject& account, double amount)
{
    purse(account).cents = std::llround(amount * 100.0);
}

bool Ledger::payForDiamonds(const QJsonObject& account, qint64 diamonds, qint64 (*costInCents)(qint64 total))
{
    Purse& p = purse(account);
    // Charges the difference between two lot prices. Example: with 1 diamond bought before, buying
    // 1 more costs costInCents(2) - costInCents(1) = 34 - 17 = 17 cents, so the two lots together
    // cost the same as one lot of 2.
    const qint64 due = costInCents(p.diamondsBought + diamonds) - costInCents(p.diamondsBought);
    if (p.cents < due)
        return false;
    p.cents -= due;
    p.diamondsBought += diamonds;
    return true;
}

void Ledger::addRecord(const QString& uid, const QString& what, const QString& by, const QString& amount)
{
    const QDateTime at = kit::Date::now().toDateTime();
    records_[uid].append(QJsonObject{{"createtime", at.toString(QStringLiteral("MM-dd"))},
                                     {"ry", at.toString(QStringLiteral("HH:mm"))},
                                     {"specialdes", what},
                                     {"paymentby", by},
                                     {"realprice", amount}});
}

QList<QJsonObject> Ledger::records(const QString& uid) const
{
    QList<QJsonObject> r = records_.value(uid);
    // Reverses the copy; the stored list stays oldest first.
    std::reverse(r.begin(), r.end());
    return r;
}

bool Ledger::markCredited(const QString& transactionId)
{
    if (creditedTransactions_.contains(transactionId))
        return false;
    creditedTransactions_.insert(transactionId);
    return true;
}

QString Ledger::moneyText(double amount)
{
    // Rounds to cents first, so 3.999 becomes 4 and shows as "4", while 2.5 shows as "2.50".
    const double rounded = std::round(amount * 100.0) / 100.0;
    if (rounded == std::trunc(rounded))
        return QString::number(qint64(rounded));
    return QString::number(rounded, 'f', 2);
}

} // namespace standin
