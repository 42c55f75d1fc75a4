#pragma once

#include <QFont>

namespace kit {

// Fonts by size in points; 1 point is 1 pixel, so sizes go to setPixelSize.
class Font {
public:
    static QFont system(double size);
    static QFont bold(double size);
    // The size in points of a font made here (pixel size).
    static double size(const QFont& font);
};

} // namespace kit
