/*
 * Maps each update member to the request parameter of the same name; the schema is built once and
 * shared by every call.
 */
#include "account/profile/KTModifiModel.h"

const kit::ModelSchema<KTModifiModel>& KTModifiModel::schema()
{
    static const auto s = kit::ModelSchema<KTModifiModel>()
        .field("accesstoken", &KTModifiModel::accesstoken)
        .field("nickname", &KTModifiModel::nickname)
        .field("gender", &KTModifiModel::gender)
        .field("job", &KTModifiModel::job)
        .field("signature", &KTModifiModel::signature);
    return s;
}
