#pragma once

#include "platform/core/data/ModelMapper.h"

#include <QString>

// The password recovery's parameters: the token, the phone number, the MD5
// of the new password and the SMS code that proved the number.
// A field without a value is left out of the request.
struct KTForgotModel {
    QString accesstoken;
    QString phone;
    QString userpwd;
    QString smscode;

    static const kit::ModelSchema<KTForgotModel>& schema();
};
