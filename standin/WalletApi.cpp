#include "standin/WalletApi.h"

#include "platform/core/Json.h"
#include "standin/ApiServer.h"
#include "standin/HttpReply.h"
#include "standin/HttpRequest.h"
#include "standin/Ledger.h"
#include "standin/SampleData.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>

namespace standin {

void WalletApi::install(ApiServer& server, SampleData& data, Ledger& ledger)
{
    server.route(QLatin1String(kBuyDiamondPath), [&data, &ledger](const HttpRequest& request) {
        const QString token = request.param(QStringLiteral("accesstoken"));
        const auto account = data.accountForToken(token);
        if (!account)
            return HttpReply::envelope(kCodeBadToken);
        static const QStringList packs{QStringLiteral("36"), QStringLiteral("180"), QStringLiteral("588")};
        const QString diamonds = request.param(QStringLiteral("diamonds"));
        if (!packs.contains(diamonds))
            return HttpReply::envelope(kCodeRefused);
        const qint64 total = data.diamonds(token) + diamonds.toLongLong();
        data.setDiamonds(token, total);
        ledger.addRecord(kit::Json::text(account->value("username")), QStringLiteral("购买钻石"),
                         QStringLiteral("应用内购买"), QStringLiteral("+%1").arg(diamonds));
        return HttpReply::envelope(200, QJsonObject{{"veltoramoney", QString::number(total)}});
    });

    server.route(QLatin1String(kBuyBalancePath), [&data, &ledger](const HttpRequest& request) {
        const QString token = request.param(QStringLiteral("accesstoken"));
        const auto account = data.accountForToken(token);
        if (!account)
            return HttpReply::envelope(kCodeBadToken);
        const QString amount = request.param(QStringLiteral("balance"));
        if (amount != QLatin1String("98"))
            return HttpReply::envelope(kCodeRefused);
        ledger.setMoney(*account, ledger.money(*account) + 98);
        ledger.addRecord(kit::Json::text(account->value("username")), QStringLiteral("余额充值"),
                         QStringLiteral("应用内购买"), QStringLiteral("+¥98"));
        return HttpReply::envelope(200, QJsonObject{{"balance", Ledger::moneyText(ledger.money(*account))}});
    });

    server.route(QLatin1String(kDetailPath), [&data, &ledger](const HttpRequest& request) {
        const QString token = request.param(QStringLiteral("accesstoken"));
        const auto account = data.accountForToken(token);
        if (!account)
            return HttpReply::envelope(kCodeBadToken);
        int page = 1;
        if (request.hasParam(QStringLiteral("page"))) {
            static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
            const QString p = request.param(QStringLiteral("page"));
            if (!digits.match(p).hasMatch() || p.toInt() < 1)
                return HttpReply::envelope(kCodeRefused);
            page = p.toInt();
        }
        const auto all = ledger.records(kit::Json::text(account->value("username")));
        QJsonArray out;
        for (qsizetype i = qsizetype(page - 1) * kPageSize; i < all.size() && out.size() < kPageSize; ++i)
            out.append(all[i]);
        return HttpReply::envelope(200, out);
    });
}

} // namespace standin
