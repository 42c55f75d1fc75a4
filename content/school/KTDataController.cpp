/*
 * Binds the shared course screen to category "7" and loads page one with its own failure message.
 */
#include "content/school/KTDataController.h"

KTDataController::KTDataController(QObject* parent)
    : KTSchoolBaseController(QStringLiteral("7"), QStringLiteral("KTDataController"), parent)
{
}

void KTDataController::loadData() { loadDataForClass(QStringLiteral("7"), QStringLiteral("载入数据失败")); }
