/*
 * Maps the four host groups under "hosts" (publish, live, playback and play) as nested records in
 * one schema that is built once.
 */
#include "live/room/KTStreamModelTwo.h"

const kit::ModelSchema<KTStreamModelTwo>& KTStreamModelTwo::schema()
{
    static const auto s = kit::ModelSchema<KTStreamModelTwo>()
        .nested("publish", &KTStreamModelTwo::publish)
        .nested("live", &KTStreamModelTwo::live)
        .nested("playback", &KTStreamModelTwo::playback)
        .nested("play", &KTStreamModelTwo::play);
    return s;
}
