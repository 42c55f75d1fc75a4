#pragma once

#include <QString>
#include <QStringList>

namespace kit {

// The application's fonts. install() loads WenQuanYi Micro Hei (from
// $VELTORA_FONT; else the build's cut-down face of it beside the program,
// fonts/VeltoraHei.ttf, with the system's fonts-wqy-microhei file behind it
// for the characters it lacks; else that file) once and makes it the
// application's default, so text measures the same on every machine;
// emoji come from Noto Color Emoji ($VELTORA_EMOJI_FONT, else the system's
// fonts-noto-color-emoji file), the fallback for what the main font lacks.
// A system font the system's font list already has (fontconfig's cache) is
// used under its family there rather than added again from its file.
// Font and Label call it themselves; calling it again is harmless.
class Fonts {
public:
    static bool install();
    static QString family();
    // The main family, then the whole font's behind a cut-down main one, then
    // the emoji family when it was found.
    static QStringList families();
    // Empty when no emoji font was found.
    static QString emojiFamily();
};

} // namespace kit
