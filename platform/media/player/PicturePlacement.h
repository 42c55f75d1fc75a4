#pragma once

#include <QRectF>
#include <QSizeF>

namespace kit {

// Where a picture of the display aspect (width over height) lands in
// bounds: centred, fitted with its aspect kept, or filling them (reaching
// outside them). Empty for empty bounds or no aspect. The player's view
// places its pictures so, and the player's video thread makes them for it.
inline QRectF placePicture(const QSizeF& bounds, double aspect, bool fill)
{
    if (bounds.isEmpty() || !(aspect > 0))
        return {};
    double w = bounds.width(), h = w / aspect;
    if ((!fill && h > bounds.height()) || (fill && h < bounds.height())) {
        h = bounds.height();
        w = h * aspect;
    }
    return QRectF(bounds.width() / 2 - w / 2, bounds.height() / 2 - h / 2, w, h);
}

} // namespace kit
