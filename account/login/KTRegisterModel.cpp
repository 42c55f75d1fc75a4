/*
 * Maps each registration field to the JSON key of the same name. The schema is built once, on the
 * first call, and reused.
 */
#include "account/login/KTRegisterModel.h"

const kit::ModelSchema<KTRegisterModel>& KTRegisterModel::schema()
{
    static const auto s = kit::ModelSchema<KTRegisterModel>()
        .field("accesstoken", &KTRegisterModel::accesstoken)
        .field("username", &KTRegisterModel::username)
        .field("nickname", &KTRegisterModel::nickname)
        .field("userpwd", &KTRegisterModel::userpwd)
        .field("fromsource", &KTRegisterModel::fromsource)
        .field("smscode", &KTRegisterModel::smscode);
    return s;
}
