#pragma once

#include "platform/core/data/ModelMapper.h"

#include <QString>

// A followed room as the older follow page knew it: the same six texts as a
// room tile. Nothing creates one today.
struct KTAttenTion {
    QString roomcode;
    QString roomtitle;
    QString webcastkeyid;
    QString createtime;
    QString headimage;
    QString roomid;

    static const kit::ModelSchema<KTAttenTion>& schema();
};
