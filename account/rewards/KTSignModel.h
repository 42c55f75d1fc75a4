#pragma once

#include "platform/core/data/ModelMapper.h"

#include <QString>

// The daily sign-in state as the server reports it.
struct KTSignModel {
    QString signcount; // consecutive days signed, an integer as text
    QString issign;    // whether today is signed ("1")

    static const kit::ModelSchema<KTSignModel>& schema();
};
