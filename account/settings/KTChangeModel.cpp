/*
 * Maps each KTChangeModel field to the JSON key of the same name, for kit::Mapper::toJson when the
 * password change is posted.
 */
#include "account/settings/KTChangeModel.h"

const kit::ModelSchema<KTChangeModel>& KTChangeModel::schema()
{
    // Built once on the first call and reused afterwards.
    static const auto s = kit::ModelSchema<KTChangeModel>()
        .field("accesstoken", &KTChangeModel::accesstoken)
        .field("olduserpwd", &KTChangeModel::olduserpwd)
        .field("newuserpwd", &KTChangeModel::newuserpwd)
        .field("phone", &KTChangeModel::phone)
        .field("smscode", &KTChangeModel::smscode);
    return s;
}
