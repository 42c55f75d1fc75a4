/*
 * Binds the gift panel's balance route and its route for buying diamonds with money. Diamonds are
 * read from and written to SampleData, and money is read and charged through the Ledger. A
 * purchase is charged by Ledger::payForDiamonds, with costInCents as the price rule, before the
 * diamonds are credited and a record is added.
 */
#include "standin/GiftApi.h"

#include "platform/core/data/Json.h"
#include "standin/ApiServer.h"
#include "standin/HttpReply.h"
#include "standin/HttpRequest.h"
#include "standin/Ledger.h"
#include "standin/SampleData.h"

#include <QHash>
#include <QJsonObject>
#include <QRegularExpression>

namespace standin {

qint64 GiftApi::costInCents(qint64 diamonds)
{
    // Ceiling division: 36 diamonds cost (3600 + 5) / 6 = 600 cents, and 1 diamond costs (100 + 5)
    // / 6 = 17 cents, so any fraction of a cent is rounded up.
    return (diamonds * 100 + kDiamondsPerYuan - 1) / kDiamondsPerYuan;
}

void GiftApi::install(ApiServer& server, SampleData& data, Ledger& ledger)
{
    server.route(QLatin1String(kBalancePath), [&data, &ledger](const HttpRequest& request) {
        const QString token = request.param(QStringLiteral("accesstoken"));
        const auto account = data.accountForToken(token);
        if (!account)
            return HttpReply::envelope(kCodeBadToken);
        // The diamond count is sent as a string, and money goes through moneyText, so 12.5 yuan
        // shows as "12.50".
        return HttpReply::envelope(200, QJsonObject{{"veltoramoney", QString::number(data.diamonds(token))},
                                                    {"balance", Ledger::moneyText(ledger.money(*account))}});
    });

    server.route(QLatin1String(kBuyWithMoneyPath), [&data, &ledger](const HttpRequest& request) {
        const QString token = request.param(QStringLiteral("accesstoken"));
        const auto account = data.accountForToken(token);
        if (!account)
            return HttpReply::envelope(kCodeBadToken);
        // One to six digits only, which rejects signs, spaces and decimals. "0" matches the
        // pattern but is refused by the check that follows.
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,6}$"));
        const QString asked = request.param(QStringLiteral("diamonds"));
        if (!digits.match(asked).hasMatch() || asked.toLongLong() < 1)
            return HttpReply::envelope(kCodeRefused);
        const qint64 diamonds = asked.toLongLong();
        // Money is taken before diamonds are added, so a refused payment leaves both balances
        // untouched.
        if (!ledger.payForDiamonds(*account, diamonds, &costInCents))
            return HttpReply::envelope(kCodeRefused);
        const qint64 total = data.diamonds(token) + diamonds;
        data.setDiamonds(token, total);
        ledger.addRecord(kit::Json::text(account->value("username")), QStringLiteral("余额购买钻石"),
                         QStringLiteral("余额"), QStringLiteral("+%1").arg(diamonds));
        return HttpReply::envelope(200, QJsonObject{{"diamonds", QString::number(total)},
                                                    {"balance", Ledger::moneyText(ledger.money(*account))}});
    });
}

} // namespace standin
