#pragma once

#include "platform/core/data/ModelMapper.h"

#include <QString>

// A hot post of the news feed's banner.
struct lunbo {
    QString autoID;
    QString nickName;
    QString imageUrl;
    QString theme;

    static const kit::ModelSchema<lunbo>& schema();
};
