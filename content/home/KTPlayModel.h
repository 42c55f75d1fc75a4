#pragma once

#include "platform/core/data/ModelMapper.h"

#include <QString>

// One room of a room list, as the server lists it. A tile without
// webcastkeyid is an empty filler that keeps the grid's last row full; it
// cannot be opened.
struct KTPlayModel {
    QString roomcode;
    QString roomtitle;    // the tile's caption
    QString webcastkeyid; // the key of the room's broadcast
    QString createtime;
    QString headimage;    // URL of the room's picture
    QString roomid;       // sent to open the room

    bool isFiller() const { return webcastkeyid.isEmpty(); }

    static const kit::ModelSchema<KTPlayModel>& schema();
};
