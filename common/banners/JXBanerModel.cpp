/*
 * Maps the five JSON keys of a banner onto the fields of the same names; the schema is built once
 * and then shared.
 */
#include "common/banners/JXBanerModel.h"

const kit::ModelSchema<JXBanerModel>& JXBanerModel::schema()
{
    static const auto s = kit::ModelSchema<JXBanerModel>()
        .field("imageurl", &JXBanerModel::imageurl)
        .field("navtype", &JXBanerModel::navtype)
        .field("adurl", &JXBanerModel::adurl)
        .field("roomid", &JXBanerModel::roomid)
        .field("adtype", &JXBanerModel::adtype);
    return s;
}
