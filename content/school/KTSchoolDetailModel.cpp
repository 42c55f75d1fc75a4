/*
 * Maps a course's detail object onto KTSchoolDetailModel by key; the server's "description" fills
 * descriptionTitle. The schema is built once, on the first call, and then shared.
 */
#include "content/school/KTSchoolDetailModel.h"

const kit::ModelSchema<KTSchoolDetailModel>& KTSchoolDetailModel::schema()
{
    static const auto s = kit::ModelSchema<KTSchoolDetailModel>()
        .field("vurl", &KTSchoolDetailModel::vurl)
        .field("title", &KTSchoolDetailModel::title)
        .field("createtime", &KTSchoolDetailModel::createtime)
        .field("description", &KTSchoolDetailModel::descriptionTitle)
        .field("isfavorite", &KTSchoolDetailModel::isfavorite);
    return s;
}
