#pragma once

#include "platform/core/data/ModelMapper.h"

#include <QJsonValue>
#include <QString>

// One quote of the quote service. Prices are whole numbers (a fraction is
// cut off; a number beyond the 32-bit range is held at its end); they come as
// JSON numbers or as numeric text. A price that is missing or not a number
// reads 0 and is marked unknown, so it is shown as "--" rather than as a
// price of 0.
struct zhongjinModel {
    QString Symbol;
    QString Name;
    int NewPrice = 0;
    int LastClose = 0;
    QString Volume;
    bool newPriceKnown = false;
    bool lastCloseKnown = false;

    static const kit::ModelSchema<zhongjinModel>& schema();
    // A quote object of the reply (other values give an empty quote).
    static zhongjinModel fromJson(const QJsonValue& value);
    // Whether the value reads as a number: a JSON number, or text that
    // starts with digits (after blanks and a sign).
    static bool isNumeric(const QJsonValue& value);
    // The value as a 32-bit price: the whole part, held within the range.
    static int priceValue(const QJsonValue& value);
};
