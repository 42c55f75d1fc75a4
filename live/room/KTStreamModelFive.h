#pragma once

#include "platform/core/data/ModelMapper.h"

#include <QString>

// The stream's playback hosts ("hosts"."playback").
struct KTStreamModelFive {
    QString hls;
    QString http;

    static const kit::ModelSchema<KTStreamModelFive>& schema();
};
