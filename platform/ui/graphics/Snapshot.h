#pragma once

#include <QImage>
#include <QString>

class QWidget;

namespace kit {

// Renders a view or window as it would show on screen (also offscreen).
class Snapshot {
public:
    static QImage image(QWidget* view);
    // Writes a PNG; false if the file could not be written.
    static bool writePng(QWidget* view, const QString& path);
};

} // namespace kit
