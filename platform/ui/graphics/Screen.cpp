/*
 * Keeps one process-wide main screen size; setMainSize ignores any size with a zero or negative
 * side.
 */
#include "platform/ui/graphics/Screen.h"

namespace kit {

namespace {
QSizeF g_size(375, 667);
}

QSizeF Screen::mainSize() { return g_size; }
void Screen::setMainSize(const QSizeF& size)
{
    if (size.width() > 0 && size.height() > 0)
        g_size = size;
}

} // namespace kit
