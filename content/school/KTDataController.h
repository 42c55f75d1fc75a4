#pragma once

#include "content/school/KTSchoolBaseController.h"

// The courses of category 7, page by page.
class KTDataController : public KTSchoolBaseController {
    Q_OBJECT
public:
    explicit KTDataController(QObject* parent = nullptr);

    // Page "1" of the category, appended to the shown courses.
    void loadData();
};
