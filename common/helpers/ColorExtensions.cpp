/*
 * Colours are built from packed 0xRRGGBB integers by masking each byte and scaling it to 0–1.
 */
#include "common/helpers/ColorExtensions.h"

QColor ColorExtensions::colorWithHex(quint32 hex) { return colorWithHex(hex, 1.0); }

QColor ColorExtensions::colorWithHex(quint32 hex, double alpha)
{
    QColor c;
    // Bits above the low 24 are ignored; 0x3A5899 gives 58, 88, 153.
    c.setRgbF(((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0, alpha);
    return c;
}

QColor ColorExtensions::themeColor(double alpha)
{
    QColor c(58, 88, 153);
    c.setAlphaF(alpha);
    return c;
}
