#pragma once

#include "live/room/KTSteamModelFour.h"
#include "live/room/KTStreamModelFive.h"
#include "live/room/KTStreamModelSix.h"
#include "live/room/KTStreamModelThree.h"
#include "platform/core/data/ModelMapper.h"

// The host names under which a stream is published and played ("hosts").
struct KTStreamModelTwo {
    KTStreamModelThree publish;
    KTSteamModelFour live;
    KTStreamModelFive playback;
    KTStreamModelSix play;

    static const kit::ModelSchema<KTStreamModelTwo>& schema();
};
