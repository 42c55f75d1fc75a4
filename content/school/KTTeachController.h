#pragma once

#include "content/school/KTSchoolBaseController.h"

// The courses of category 8, page by page.
class KTTeachController : public KTSchoolBaseController {
    Q_OBJECT
public:
    explicit KTTeachController(QObject* parent = nullptr);

    // Page "1" of the category, appended to the shown courses.
    void loadData();
};
