#pragma once

#include "platform/core/ModelMapper.h"

#include <QString>

// The registration's parameters: the token, the phone number as user name,
// the nickname, the MD5 of the password and the source ("3").
// A field without a value is left out of the request.
struct KTRegisterModel {
    QString accesstoken;
    QString username;
    QString nickname;
    QString userpwd;
    QString fromsource;

    static const kit::ModelSchema<KTRegisterModel>& schema();
};
