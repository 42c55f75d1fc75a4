/*
 * Maps each feedback field to the JSON key of the same name, so the request's parameters follow
 * these names.
 */
#include "account/settings/KTSettingFacebackModel.h"

const kit::ModelSchema<KTSettingFacebackModel>& KTSettingFacebackModel::schema()
{
    // Built once on the first call and reused afterwards.
    static const auto s = kit::ModelSchema<KTSettingFacebackModel>()
        .field("accesstoken", &KTSettingFacebackModel::accesstoken)
        .field("content", &KTSettingFacebackModel::content)
        .field("qq", &KTSettingFacebackModel::qq)
        .field("email", &KTSettingFacebackModel::email);
    return s;
}
