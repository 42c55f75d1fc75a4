/*
 * Category 8's course list, with its own page name; it loads through the shared base with this
 * category and its own failure message.
 */
#include "content/school/KTTeachController.h"

KTTeachController::KTTeachController(QObject* parent)
    : KTSchoolBaseController(QStringLiteral("8"), QStringLiteral("KTTeachController"), parent)
{
}

void KTTeachController::loadData() { loadDataForClass(QStringLiteral("8"), QStringLiteral("载入失败")); }
