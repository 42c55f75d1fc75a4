/*
 * Maps the publishing host's one rtmp string to the key rtmp, built once.
 */
#include "live/room/KTStreamModelThree.h"

const kit::ModelSchema<KTStreamModelThree>& KTStreamModelThree::schema()
{
    static const auto s = kit::ModelSchema<KTStreamModelThree>()
        .field("rtmp", &KTStreamModelThree::rtmp);
    return s;
}
