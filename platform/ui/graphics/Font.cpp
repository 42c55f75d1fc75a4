/*
 * Builds fonts over the application's family list at a whole pixel size, and reads a size back
 * from pixels or from points at 96/72.
 */
#include "platform/ui/graphics/Font.h"

#include "platform/ui/graphics/Fonts.h"

#include <cmath>

namespace kit {

QFont Font::system(double size)
{
    QFont f;
    f.setFamilies(Fonts::families());
    // Rounded and at least 1: 0.4 rounds to 0, so it becomes 1.
    f.setPixelSize(std::max(1, int(std::lround(size))));
    return f;
}

QFont Font::bold(double size)
{
    QFont f = system(size);
    f.setBold(true);
    return f;
}

double Font::size(const QFont& font)
{
    return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
}

} // namespace kit
