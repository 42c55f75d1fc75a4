/*
 * Maps a followed room's six JSON keys, such as roomcode and headimage, onto the KTAttenTion
 * fields of the same names.
 */
#include "content/follow/KTAttenTion.h"

const kit::ModelSchema<KTAttenTion>& KTAttenTion::schema()
{
    static const auto s = kit::ModelSchema<KTAttenTion>()
        .field("roomcode", &KTAttenTion::roomcode)
        .field("roomtitle", &KTAttenTion::roomtitle)
        .field("webcastkeyid", &KTAttenTion::webcastkeyid)
        .field("createtime", &KTAttenTion::createtime)
        .field("headimage", &KTAttenTion::headimage)
        .field("roomid", &KTAttenTion::roomid);
    return s;
}
