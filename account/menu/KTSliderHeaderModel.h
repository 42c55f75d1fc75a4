#pragma once

#include "platform/core/data/ModelMapper.h"

#include <QString>

// An icon and a title for a side-menu header entry. Nothing shows one yet.
struct KTSliderHeaderModel {
    QString personalIcon;
    QString personalTitle;

    static const kit::ModelSchema<KTSliderHeaderModel>& schema();
};
