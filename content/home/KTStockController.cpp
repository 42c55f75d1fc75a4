/*
 * Sets up the stocks channel's list by passing fixed arguments to the shared home list base.
 */
#include "content/home/KTStockController.h"

KTStockController::KTStockController(QObject* parent) : KTHomeBaseController(1, QStringLiteral("1"), QStringLiteral("KTStockController"), parent) {}
