/*
 * Fixes header type 1 (no banner) and category "3" for precious metals.
 */
#include "content/home/KTGoodsController.h"

KTGoodsController::KTGoodsController(QObject* parent) : KTHomeBaseController(1, QStringLiteral("3"), QStringLiteral("KTGoodsController"), parent) {}
