/*
 * Serves the store catalogue: a fixed list of diamond packs, built once and kept for the run, and
 * a lookup that also answers for the money-balance top-up.
 */
#include "account/wallet/KTStoreProducts.h"

const QList<KTStoreProducts::Product>& KTStoreProducts::packs()
{
    static const QList<Product> list{
        {QStringLiteral("com.quillon.gift1"), QStringLiteral("36"), QStringLiteral("6"), QString()},
        {QStringLiteral("com.quillon.gift2"), QStringLiteral("180"), QStringLiteral("30"), QString()},
        {QStringLiteral("com.quillon.gift3"), QStringLiteral("588"), QStringLiteral("98"),
         QStringLiteral("首充98元奖励100钻，经验值500+")},
    };
    return list;
}

std::optional<KTStoreProducts::Product> KTStoreProducts::product(const QString& productId)
{
    // The top-up is checked first and made on the spot, with no diamond count and kBalanceAmount
    // as its price; packs then match by exact id, and any other id gives nullopt.
    if (isBalance(productId))
        return Product{productId, QString(), QLatin1String(kBalanceAmount), QString()};
    for (const Product& p : packs())
        if (p.productId == productId)
            return p;
    return std::nullopt;
}
