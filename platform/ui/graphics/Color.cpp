/*
 * Builds colours from clamped parts: channels to 0..255, and white levels and alpha to 0..1. It
 * also swaps alpha and mixes two colours linearly.
 */
#include "platform/ui/graphics/Color.h"

#include <algorithm>

namespace kit {

QColor Color::rgb(int r, int g, int b, double alpha)
{
    QColor c(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
    c.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return c;
}

QColor Color::white(double white, double alpha)
{
    white = std::clamp(white, 0.0, 1.0);
    return QColor::fromRgbF(float(white), float(white), float(white), float(std::clamp(alpha, 0.0, 1.0)));
}

QColor Color::withAlpha(const QColor& c, double alpha)
{
    QColor r = c;
    r.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return r;
}

QColor Color::blend(const QColor& from, const QColor& to, double t)
{
    // t is not clamped. 0 gives from, 1 gives to, and 0.5 gives the midpoint of each channel and
    // of alpha.
    auto mix = [t](float a, float b) { return float(a + (b - a) * t); };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()),
                            mix(from.blueF(), to.blueF()), mix(from.alphaF(), to.alphaF()));
}

} // namespace kit
