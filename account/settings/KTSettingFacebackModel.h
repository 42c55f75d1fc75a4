#pragma once

#include "platform/core/data/ModelMapper.h"

#include <QString>

// The feedback request: its field names are the request's parameter names.
struct KTSettingFacebackModel {
    QString accesstoken;
    QString content;
    QString qq;    // the service's contact QQ number (configuration)
    QString email; // the service's contact address (configuration)

    static const kit::ModelSchema<KTSettingFacebackModel>& schema();
};
