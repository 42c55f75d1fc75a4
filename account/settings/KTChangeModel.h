#pragma once

#include "platform/core/ModelMapper.h"

#include <QString>

// The password change's parameters: the token and the MD5 of the old and of
// the new password.
// A field without a value is left out of the request.
struct KTChangeModel {
    QString accesstoken;
    QString olduserpwd;
    QString newuserpwd;

    static const kit::ModelSchema<KTChangeModel>& schema();
};
