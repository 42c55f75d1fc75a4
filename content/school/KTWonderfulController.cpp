/*
 * Category 6's course list, with its own page name; it loads through the shared base with this
 * category and its own failure message.
 */
#include "content/school/KTWonderfulController.h"

KTWonderfulController::KTWonderfulController(QObject* parent)
    : KTSchoolBaseController(QStringLiteral("6"), QStringLiteral("KTWonderfulController"), parent)
{
}

void KTWonderfulController::loadData() { loadDataForClass(QStringLiteral("6"), QStringLiteral("载入数据失败")); }
