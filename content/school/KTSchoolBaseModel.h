#pragma once

#include "platform/core/data/ModelMapper.h"

#include <QString>

// One course of a course list, as the server lists it.
struct KTSchoolBaseModel {
    QString nid;              // the course's id, handed to the detail screen
    QString title;            // shown in the cell
    QString descriptionTitle; // from "description": shown under the title
    QString thumb;            // URL of the course picture
    QString createtime;
    QString source;
    QString keywords;
    QString vurl;
    QString sort;
    QString clickcount;

    static const kit::ModelSchema<KTSchoolBaseModel>& schema();
};
