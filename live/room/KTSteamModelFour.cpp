/*
 * Maps the five live-host strings to JSON keys of the same names; the schema is built once, on the
 * first call.
 */
#include "live/room/KTSteamModelFour.h"

const kit::ModelSchema<KTSteamModelFour>& KTSteamModelFour::schema()
{
    static const auto s = kit::ModelSchema<KTSteamModelFour>()
        .field("hdl", &KTSteamModelFour::hdl)
        .field("hls", &KTSteamModelFour::hls)
        .field("http", &KTSteamModelFour::http)
        .field("rtmp", &KTSteamModelFour::rtmp)
        .field("snapshot", &KTSteamModelFour::snapshot);
    return s;
}
