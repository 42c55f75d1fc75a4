#pragma once

#include <QString>

namespace kit {

// The application's one font family. install() loads WenQuanYi Micro Hei
// (from $VELTORA_FONT, else the system's fonts-wqy-microhei file) once and
// makes it the application's default, so text measures the same on every
// machine. Font and Label call it themselves; calling it again is harmless.
class Fonts {
public:
    static bool install();
    static QString family();
};

} // namespace kit
