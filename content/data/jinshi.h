#pragma once

#include "platform/core/data/ModelMapper.h"

#include <QString>

// A post of the news feed (a later page's record). JSON "id" reads into ID.
struct jinshi {
    QString ID;
    QString post_title;
    QString post_excerpt;
    QString post_date;
    QString post_source;
    QString smeta; // the picture's URL

    virtual ~jinshi() = default;
    static const kit::ModelSchema<jinshi>& schema();
};
