/*
 * Maps the login parameters to their JSON keys; the schema is built once.
 */
#include "account/login/KTLogiinModel.h"

const kit::ModelSchema<KTLogiinModel>& KTLogiinModel::schema()
{
    static const auto s = kit::ModelSchema<KTLogiinModel>()
        .field("username", &KTLogiinModel::username)
        .field("userpwd", &KTLogiinModel::userpwd);
    return s;
}
