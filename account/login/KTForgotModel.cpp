/*
 * Maps each recovery parameter to its JSON key. The static schema is built once, on the first
 * call, and then shared.
 */
#include "account/login/KTForgotModel.h"

const kit::ModelSchema<KTForgotModel>& KTForgotModel::schema()
{
    static const auto s = kit::ModelSchema<KTForgotModel>()
        .field("accesstoken", &KTForgotModel::accesstoken)
        .field("phone", &KTForgotModel::phone)
        .field("userpwd", &KTForgotModel::userpwd)
        .field("smscode", &KTForgotModel::smscode);
    return s;
}
