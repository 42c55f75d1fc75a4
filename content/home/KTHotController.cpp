/*
 * Sets up the shared home list base with 0, an empty string and its class name.
 */
#include "content/home/KTHotController.h"

KTHotController::KTHotController(QObject* parent) : KTHomeBaseController(0, QStringLiteral(""), QStringLiteral("KTHotController"), parent) {}
