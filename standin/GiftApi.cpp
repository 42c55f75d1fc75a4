#include "standin/GiftApi.h"

#include "platform/core/Json.h"
#include "standin/ApiServer.h"
#include "standin/HttpReply.h"
#include "standin/HttpRequest.h"
#include "standin/SampleData.h"

#include <QHash>
#include <QJsonObject>
#include <QRegularExpression>
#include <cmath>
#include <memory>

namespace standin {

namespace {

// Money as the service shows it: whole amounts without decimals, else two.
QString moneyText(double amount)
{
    const double rounded = std::round(amount * 100.0) / 100.0;
    if (rounded == std::trunc(rounded))
        return QString::number(qint64(rounded));
    return QString::number(rounded, 'f', 2);
}

} // namespace

void GiftApi::install(ApiServer& server, SampleData& data)
{
    // Money balances by account (username).
    auto money = std::make_shared<QHash<QString, double>>();
    auto moneyOf = [money](const QJsonObject& account) {
        const QString uid = kit::Json::text(account.value("username"));
        auto it = money->find(uid);
        if (it == money->end())
            it = money->insert(uid, kit::Json::text(account.value("balance")).toDouble());
        return it;
    };

    server.route(QLatin1String(kBalancePath), [&data, moneyOf](const HttpRequest& request) {
        const QString token = request.param(QStringLiteral("accesstoken"));
        const auto account = data.accountForToken(token);
        if (!account)
            return HttpReply::envelope(kCodeBadToken);
        return HttpReply::envelope(200, QJsonObject{{"veltoramoney", QString::number(data.diamonds(token))},
                                                    {"balance", moneyText(*moneyOf(*account))}});
    });

    server.route(QLatin1String(kBuyWithMoneyPath), [&data, moneyOf](const HttpRequest& request) {
        const QString token = request.param(QStringLiteral("accesstoken"));
        const auto account = data.accountForToken(token);
        if (!account)
            return HttpReply::envelope(kCodeBadToken);
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,6}$"));
        const QString asked = request.param(QStringLiteral("diamonds"));
        if (!digits.match(asked).hasMatch() || asked.toLongLong() < 1)
            return HttpReply::envelope(kCodeRefused);
        const qint64 diamonds = asked.toLongLong();
        const double cost = double(diamonds) / kDiamondsPerYuan;
        auto balance = moneyOf(*account);
        if (*balance + 1e-9 < cost)
            return HttpReply::envelope(kCodeRefused);
        *balance -= cost;
        const qint64 total = data.diamonds(token) + diamonds;
        data.setDiamonds(token, total);
        return HttpReply::envelope(200, QJsonObject{{"diamonds", QString::number(total)},
                                                    {"balance", moneyText(*balance)}});
    });
}

} // namespace standin
