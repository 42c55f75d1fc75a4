/*
 * Names the two request parameters, accesstoken and nid; the schema is built once, on the first
 * call.
 */
#include "content/school/KTSchoolGETModel.h"

const kit::ModelSchema<KTSchoolGETModel>& KTSchoolGETModel::schema()
{
    static const auto s = kit::ModelSchema<KTSchoolGETModel>()
        .field("accesstoken", &KTSchoolGETModel::accesstoken)
        .field("nid", &KTSchoolGETModel::nid);
    return s;
}
