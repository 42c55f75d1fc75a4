#pragma once

#include "platform/core/data/ModelMapper.h"

#include <QString>

// One frequent question of the help list: the article's id and its question.
struct KTHelpModel {
    QString aautoid;
    QString theme;

    static const kit::ModelSchema<KTHelpModel>& schema();
};
