#include "common/widgets/zhongjianButton.h"

#include <algorithm>

zhongjianButton::zhongjianButton(QWidget* parent) : kit::Button(kit::Button::Type::Custom, parent) {}

QRectF zhongjianButton::imageRect() const
{
    const double w = bounds().width();
    const double h = bounds().height();
    return QRectF(h / 5 + (w - h) / 2, h / 10, 4 * h / 5, 4 * h / 5);
}

QRectF zhongjianButton::titleRect() const
{
    const double w = bounds().width();
    const double h = bounds().height();
    // The strip lies partly below the button; our views draw nothing outside
    // their frame, so it is kept inside, at its full height where it fits.
    const double height = std::min(h / 5, 14.0);
    return QRectF(w - h + 10, std::min(4.5 * h / 5, h - height), h, height);
}
