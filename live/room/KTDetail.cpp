/*
 * Maps "redinfo" entries into red-packet receivers through a four-field schema built once and
 * shared by every call.
 */
#include "live/room/KTDetail.h"

const kit::ModelSchema<KTDetail>& KTDetail::schema()
{
    static const auto s = kit::ModelSchema<KTDetail>()
                              .field("nickname", &KTDetail::nickname)
                              .field("amoney", &KTDetail::amoney)
                              .field("ismax", &KTDetail::ismax)
                              .field("headimage", &KTDetail::headimage);
    return s;
}

QList<KTDetail> KTDetail::listFromJson(const QJsonArray& redinfo) { return kit::Mapper::listFromJson<KTDetail>(redinfo); }
