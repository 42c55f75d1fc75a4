/*
 * Lays out a grid button with its picture above its title, both sized from the button's bounds.
 * For w = 100 and h = 80 the picture is a 64 square at (26, 8) and the title a 80 × 16 strip at
 * (30, 72).
 */
#include "common/zhongjianButton.h"

zhongjianButton::zhongjianButton(QWidget* parent) : kit::Button(kit::Button::Type::Custom, parent) {}

// The picture is a square of side 4h/5, 1/10 of the height from the top and offset by half the
// width left over beyond h.
QRectF zhongjianButton::imageRect() const
{
    const double w = bounds().width();
    const double h = bounds().height();
    return QRectF(h / 5 + (w - h) / 2, h / 10, 4 * h / 5, 4 * h / 5);
}

// The title strip is h wide and h/5 high; its left edge is 10 to the right of w - h.
QRectF zhongjianButton::titleRect() const
{
    const double w = bounds().width();
    const double h = bounds().height();
    return QRectF(w - h + 10, 4.5 * h / 5, h, h / 5);
}
