/*
 * Maps the play hosts' http and rtmp strings to same-named keys, built once.
 */
#include "live/room/KTStreamModelSix.h"

const kit::ModelSchema<KTStreamModelSix>& KTStreamModelSix::schema()
{
    static const auto s = kit::ModelSchema<KTStreamModelSix>()
        .field("http", &KTStreamModelSix::http)
        .field("rtmp", &KTStreamModelSix::rtmp);
    return s;
}
