#pragma once

#include <QString>

// Checks on text.
class StringValid {
public:
    // True when the whole text is one or more characters from U+4E00 to U+9FA5.
    static bool isChinese(const QString& text);
};
