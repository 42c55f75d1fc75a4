#pragma once

#include "platform/core/data/ModelMapper.h"

#include <QString>

// One row of the side menu: its title and the name of its icon.
struct KTSliderModel {
    QString title;
    QString imageName;

    static const kit::ModelSchema<KTSliderModel>& schema();
};
