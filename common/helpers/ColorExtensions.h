#pragma once

#include <QColor>

// Colours from hexadecimal RGB values: 0xRRGGBB.
class ColorExtensions {
public:
    static QColor colorWithHex(quint32 hex);
    static QColor colorWithHex(quint32 hex, double alpha);
    // The application's theme colour, RGB (58, 88, 153), at the given opacity.
    static QColor themeColor(double alpha = 1.0);
};
