#pragma once

#include "platform/core/data/ModelMapper.h"

#include <QString>

// The stream's play hosts ("hosts"."play"); `rtmp` is the host part of the play URL.
struct KTStreamModelSix {
    QString http;
    QString rtmp;

    static const kit::ModelSchema<KTStreamModelSix>& schema();
};
