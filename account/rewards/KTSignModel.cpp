/*
 * Maps the server keys signcount and issign onto their fields; the schema is built once, on first
 * use.
 */
#include "account/rewards/KTSignModel.h"

const kit::ModelSchema<KTSignModel>& KTSignModel::schema()
{
    static const auto s = kit::ModelSchema<KTSignModel>()
        .field("signcount", &KTSignModel::signcount)
        .field("issign", &KTSignModel::issign);
    return s;
}
