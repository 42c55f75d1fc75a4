#pragma once

#include "platform/core/data/ModelMapper.h"

#include <QString>

// The registration's parameters: the token, the phone number as user name,
// the nickname, the MD5 of the password, the source ("3") and the SMS code
// that proved the number.
// A field without a value is left out of the request.
struct KTRegisterModel {
    QString accesstoken;
    QString username;
    QString nickname;
    QString userpwd;
    QString fromsource;
    QString smscode;

    static const kit::ModelSchema<KTRegisterModel>& schema();
};
