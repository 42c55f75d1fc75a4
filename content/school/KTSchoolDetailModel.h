#pragma once

#include "platform/core/data/ModelMapper.h"

#include <QString>

// The detail of one course: its video page, title, publication time
// ("yyyy-MM-dd HH:mm:ss"), description and whether the user keeps it among
// the favourites (an integer as text: anything but 0 means yes).
struct KTSchoolDetailModel {
    QString vurl;
    QString title;
    QString createtime;
    QString descriptionTitle; // from "description"
    QString isfavorite;

    static const kit::ModelSchema<KTSchoolDetailModel>& schema();
};
