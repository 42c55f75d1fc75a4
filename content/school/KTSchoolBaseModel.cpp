/*
 * Maps each server key onto a course field. The schema is a function-local static, built once on
 * first call and returned by reference afterwards. The server's "description" lands in
 * descriptionTitle.
 */
#include "content/school/KTSchoolBaseModel.h"

const kit::ModelSchema<KTSchoolBaseModel>& KTSchoolBaseModel::schema()
{
    static const auto s = kit::ModelSchema<KTSchoolBaseModel>()
        .field("nid", &KTSchoolBaseModel::nid)
        .field("title", &KTSchoolBaseModel::title)
        .field("description", &KTSchoolBaseModel::descriptionTitle)
        .field("thumb", &KTSchoolBaseModel::thumb)
        .field("createtime", &KTSchoolBaseModel::createtime)
        .field("source", &KTSchoolBaseModel::source)
        .field("keywords", &KTSchoolBaseModel::keywords)
        .field("vurl", &KTSchoolBaseModel::vurl)
        .field("sort", &KTSchoolBaseModel::sort)
        .field("clickcount", &KTSchoolBaseModel::clickcount);
    return s;
}
