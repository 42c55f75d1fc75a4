#pragma once

#include <QColor>

namespace kit {

// Colour helpers in the terms screens use: components 0-255, alpha 0-1.
class Color {
public:
    static QColor rgb(int r, int g, int b, double alpha = 1.0);
    static QColor white(double white, double alpha = 1.0); // grey level 0-1
    static QColor withAlpha(const QColor& c, double alpha);
    static QColor clear() { return QColor(0, 0, 0, 0); }
    static QColor black() { return QColor(0, 0, 0); }
    static QColor whiteColor() { return QColor(255, 255, 255); }
    static QColor lightGray() { return white(2.0 / 3.0); }
    static QColor gray() { return white(0.5); }
    static QColor orange() { return QColor::fromRgbF(1.0f, 0.5f, 0.0f); }
    static QColor red() { return QColor(255, 0, 0); }
    // The system's default tint (buttons, bar items, selected tabs).
    static QColor systemTint() { return QColor(0, 122, 255); }
    // Linear blend of two colours, t in [0, 1].
    static QColor blend(const QColor& from, const QColor& to, double t);
};

} // namespace kit
