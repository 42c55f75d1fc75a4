#pragma once

#include "platform/core/data/ModelMapper.h"

#include <QString>

// One banner of the home banner strip, as the banner list gives it.
struct JXBanerModel {
    QString imageurl; // the picture
    QString navtype;  // caption text
    QString adurl;
    QString roomid;
    QString adtype;

    static const kit::ModelSchema<JXBanerModel>& schema();
};
