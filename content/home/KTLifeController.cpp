/*
 * Sets up the shared home list base with 1, the text "4" and its class name.
 */
#include "content/home/KTLifeController.h"

KTLifeController::KTLifeController(QObject* parent) : KTHomeBaseController(1, QStringLiteral("4"), QStringLiteral("KTLifeController"), parent) {}
