/*
 * Maps the playback hosts' hls and http strings to same-named keys, built once.
 */
#include "live/room/KTStreamModelFive.h"

const kit::ModelSchema<KTStreamModelFive>& KTStreamModelFive::schema()
{
    static const auto s = kit::ModelSchema<KTStreamModelFive>()
        .field("hls", &KTStreamModelFive::hls)
        .field("http", &KTStreamModelFive::http);
    return s;
}
