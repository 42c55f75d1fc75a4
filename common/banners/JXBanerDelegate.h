#pragma once

#include "common/banners/JXBanerModel.h"

class JXBaner;

// Hears which banner was tapped.
class JXBanerDelegate {
public:
    virtual ~JXBanerDelegate() = default;
    virtual void banerDidSelect(JXBaner* baner, const JXBanerModel& model) {}
};
