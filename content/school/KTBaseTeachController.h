#pragma once

#include "content/school/KTSchoolBaseController.h"

// The courses of category 9, page by page.
class KTBaseTeachController : public KTSchoolBaseController {
    Q_OBJECT
public:
    explicit KTBaseTeachController(QObject* parent = nullptr);

    // Page "1" of the category, appended to the shown courses.
    void loadData();
};
