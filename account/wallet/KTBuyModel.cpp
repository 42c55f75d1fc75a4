/*
 * Maps the JSON keys countDiamon, priceDiamon and explainDiamon onto a pack's three fields,
 * building the schema once on first call and reusing it.
 */
#include "account/wallet/KTBuyModel.h"

const kit::ModelSchema<KTBuyModel>& KTBuyModel::schema()
{
    static const auto s = kit::ModelSchema<KTBuyModel>()
        .field("countDiamon", &KTBuyModel::countDiamon)
        .field("priceDiamon", &KTBuyModel::priceDiamon)
        .field("explainDiamon", &KTBuyModel::explainDiamon);
    return s;
}
