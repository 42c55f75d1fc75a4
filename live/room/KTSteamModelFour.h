/*
 * Declares the live-hosts record: five host strings, each filled from its own JSON key.
 */
#pragma once

#include "platform/core/data/ModelMapper.h"

#include <QString>

// The stream's live hosts ("hosts"."live").
struct KTSteamModelFour {
    QString hdl;
    QString hls;
    QString http;
    QString rtmp;
    QString snapshot;

    static const kit::ModelSchema<KTSteamModelFour>& schema();
};
