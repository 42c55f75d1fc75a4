#pragma once

#include "platform/core/data/ModelMapper.h"

#include <QString>

// One diamond pack of the wallet: the number of diamonds and the price in
// yuan as text, and an extra line (empty for none).
struct KTBuyModel {
    QString countDiamon;
    QString priceDiamon;
    QString explainDiamon;

    static const kit::ModelSchema<KTBuyModel>& schema();
};
