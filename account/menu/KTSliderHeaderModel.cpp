/*
 * Maps the two fields to JSON keys of the same names; the schema is built once, on the first call.
 */
#include "account/menu/KTSliderHeaderModel.h"

const kit::ModelSchema<KTSliderHeaderModel>& KTSliderHeaderModel::schema()
{
    static const auto s = kit::ModelSchema<KTSliderHeaderModel>()
        .field("personalIcon", &KTSliderHeaderModel::personalIcon)
        .field("personalTitle", &KTSliderHeaderModel::personalTitle);
    return s;
}
