#pragma once

#include "content/data/jinshi.h"

// A post of the news feed's first page: the fields of every post, and two
// that are decoded but not shown.
struct huangjinModel : jinshi {
    QString snapshots;
    QString articleID;

    static const kit::ModelSchema<huangjinModel>& schema();
};
