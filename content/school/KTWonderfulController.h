#pragma once

#include "content/school/KTSchoolBaseController.h"

// The courses of category 6, page by page.
class KTWonderfulController : public KTSchoolBaseController {
    Q_OBJECT
public:
    explicit KTWonderfulController(QObject* parent = nullptr);

    // Page "1" of the category, appended to the shown courses.
    void loadData();
};
