#pragma once

#include "platform/core/data/ModelMapper.h"

#include <QString>

// The course-detail request: written to the request's parameters by the
// model mapper; a field without a value is left out.
struct KTSchoolGETModel {
    QString accesstoken;
    QString nid;

    static const kit::ModelSchema<KTSchoolGETModel>& schema();
};
