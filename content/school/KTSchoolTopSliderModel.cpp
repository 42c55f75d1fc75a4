/*
 * Maps each category of the category reply by key onto catid, catname and url; the schema is built
 * once, on the first call.
 */
#include "content/school/KTSchoolTopSliderModel.h"

const kit::ModelSchema<KTSchoolTopSliderModel>& KTSchoolTopSliderModel::schema()
{
    static const auto s = kit::ModelSchema<KTSchoolTopSliderModel>()
        .field("catid", &KTSchoolTopSliderModel::catid)
        .field("catname", &KTSchoolTopSliderModel::catname)
        .field("url", &KTSchoolTopSliderModel::url);
    return s;
}
