/*
 * Home room list for category "2" with headerType 1, so no banner, reporting as
 * "KTFutureController".
 */
#include "content/KTFutureController.h"

KTFutureController::KTFutureController(QObject* parent) : KTHomeBaseController(1, QStringLiteral("2"), QStringLiteral("KTFutureController"), parent) {}
