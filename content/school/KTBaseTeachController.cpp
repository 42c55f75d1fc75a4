/*
 * Binds the shared course screen to category "9" and loads its first page with its own failure
 * text.
 */
#include "content/school/KTBaseTeachController.h"

KTBaseTeachController::KTBaseTeachController(QObject* parent)
    : KTSchoolBaseController(QStringLiteral("9"), QStringLiteral("KTBaseTeachController"), parent)
{
}

void KTBaseTeachController::loadData() { loadDataForClass(QStringLiteral("9"), QStringLiteral("载入失败")); }
