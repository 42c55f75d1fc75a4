/*
 * Maps six JSON keys of a room onto the KTPlayModel fields of the same names; the schema is built
 * once and then shared.
 */
#include "content/home/KTPlayModel.h"

const kit::ModelSchema<KTPlayModel>& KTPlayModel::schema()
{
    static const auto s = kit::ModelSchema<KTPlayModel>()
        .field("roomcode", &KTPlayModel::roomcode)
        .field("roomtitle", &KTPlayModel::roomtitle)
        .field("webcastkeyid", &KTPlayModel::webcastkeyid)
        .field("createtime", &KTPlayModel::createtime)
        .field("headimage", &KTPlayModel::headimage)
        .field("roomid", &KTPlayModel::roomid);
    return s;
}
