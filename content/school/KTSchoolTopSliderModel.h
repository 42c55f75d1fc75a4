#pragma once

#include "platform/core/data/ModelMapper.h"

#include <QString>
#include <memory>

// One course category of the school tab, as the server lists it. The bar's
// buttons and the tab share the very same objects, so a button's category is
// found in the tab's list by identity.
struct KTSchoolTopSliderModel {
    using Ptr = std::shared_ptr<KTSchoolTopSliderModel>;

    QString catid;   // the server's category number (the tab does not read it)
    QString catname; // shown on the category's button
    QString url;

    static const kit::ModelSchema<KTSchoolTopSliderModel>& schema();
};
