#pragma once

#include "platform/core/data/ModelMapper.h"

#include <QString>

// The login request's parameters: the account as typed and the MD5 of the
// password. A field without a value is left out of the request.
struct KTLogiinModel {
    QString username;
    QString userpwd;

    static const kit::ModelSchema<KTLogiinModel>& schema();
};
