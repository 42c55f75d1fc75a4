#pragma once

#include "live/KTSteamModelFour.h"
#include "live/KTStreamModelFive.h"
#include "live/KTStreamModelSix.h"
#include "live/KTStreamModelThree.h"
#include "platform/core/ModelMapper.h"

// The host names under which a stream is published and played ("hosts").
struct KTStreamModelTwo {
    KTStreamModelThree publish;
    KTSteamModelFour live;
    KTStreamModelFive playback;
    KTStreamModelSix play;

    static const kit::ModelSchema<KTStreamModelTwo>& schema();
};
