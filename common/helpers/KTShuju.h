#pragma once

#include <QString>

// A data item record (kind, time, text), the declared type of a text cell's
// item; nothing makes one yet. The profile's text cell takes it.
struct KTShuju {
    QString leiXing;
    QString time;
    QString text;
};
