/*
 * Maps a menu row's two members to keys of the same names; the schema is built once on first use.
 */
#include "account/menu/KTSliderModel.h"

const kit::ModelSchema<KTSliderModel>& KTSliderModel::schema()
{
    static const auto s = kit::ModelSchema<KTSliderModel>()
        .field("title", &KTSliderModel::title)
        .field("imageName", &KTSliderModel::imageName);
    return s;
}
