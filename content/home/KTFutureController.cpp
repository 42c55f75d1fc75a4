/*
 * Fixes header type 1 (no banner) and category "2" for futures.
 */
#include "content/home/KTFutureController.h"

KTFutureController::KTFutureController(QObject* parent) : KTHomeBaseController(1, QStringLiteral("2"), QStringLiteral("KTFutureController"), parent) {}
