#pragma once

#include "platform/core/data/ModelMapper.h"

#include <QString>

// The stream's publishing host ("hosts"."publish").
struct KTStreamModelThree {
    QString rtmp;

    static const kit::ModelSchema<KTStreamModelThree>& schema();
};
