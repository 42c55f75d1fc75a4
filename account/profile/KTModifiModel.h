#pragma once

#include "platform/core/data/ModelMapper.h"

#include <QString>

// The profile update: its field names are the request's parameter names.
struct KTModifiModel {
    QString accesstoken;
    QString nickname;
    QString gender; // "1" male, "2" female
    QString job;
    QString signature;

    static const kit::ModelSchema<KTModifiModel>& schema();
};
