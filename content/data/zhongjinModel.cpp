/*
 * Reads quote objects of the quote service into zhongjinModel: the schema fills the text fields,
 * then each price is checked and, if it reads as a number, replaced by its clamped whole part.
 */
#include "content/data/zhongjinModel.h"

#include "platform/core/data/Json.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <cmath>
#include <limits>

const kit::ModelSchema<zhongjinModel>& zhongjinModel::schema()
{
    static const auto s = kit::ModelSchema<zhongjinModel>()
        .field("Symbol", &zhongjinModel::Symbol)
        .field("Name", &zhongjinModel::Name)
        .field("NewPrice", &zhongjinModel::NewPrice)
        .field("LastClose", &zhongjinModel::LastClose)
        .field("Volume", &zhongjinModel::Volume);
    return s;
}

bool zhongjinModel::isNumeric(const QJsonValue& v)
{
    if (v.isDouble())
        return std::isfinite(v.toDouble());
    if (!v.isString())
        return false;
    // Only the start is checked: " -12abc" counts as numeric, while ".5" and "abc" do not.
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?\\d"));
    return number.match(v.toString()).hasMatch();
}

int zhongjinModel::priceValue(const QJsonValue& v)
{
    const qint64 whole = kit::Json::intValue(v);
    // Held at the ends of int: 3000000000 becomes 2147483647.
    if (whole > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (whole < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(whole);
}

zhongjinModel zhongjinModel::fromJson(const QJsonValue& value)
{
    zhongjinModel q;
    const QJsonObject o = value.toObject();
    schema().fill(q, o);
    // Runs after fill, so the checked prices overwrite what fill put there; a missing price or
    // non-numeric text reads 0 and is marked unknown.
    q.newPriceKnown = isNumeric(o.value(QLatin1String("NewPrice")));
    q.lastCloseKnown = isNumeric(o.value(QLatin1String("LastClose")));
    q.NewPrice = q.newPriceKnown ? priceValue(o.value(QLatin1String("NewPrice"))) : 0;
    q.LastClose = q.lastCloseKnown ? priceValue(o.value(QLatin1String("LastClose"))) : 0;
    return q;
}
