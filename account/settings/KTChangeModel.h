#pragma once

#include "platform/core/data/ModelMapper.h"

#include <QString>

// The password change's parameters: the token, the MD5 of the old and of the
// new password, and the number proven by SMS with its code.
// A field without a value is left out of the request.
struct KTChangeModel {
    QString accesstoken;
    QString olduserpwd;
    QString newuserpwd;
    QString phone;
    QString smscode;

    static const kit::ModelSchema<KTChangeModel>& schema();
};
