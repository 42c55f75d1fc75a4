#pragma once

#include <QString>

// A data item of a time and a text (with its kind), as KTTextTableViewCell shows it.
struct KTShuju {
    QString leiXing;
    QString time;
    QString text;
};
