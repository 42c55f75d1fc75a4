/*
 * Grabs a polished widget into an image and saves it as PNG, making the file's folder first; a
 * null view gives a null image and a failed write.
 */
#include "platform/ui/graphics/Snapshot.h"

#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QWidget>

namespace kit {

QImage Snapshot::image(QWidget* view)
{
    if (!view)
        return {};
    view->ensurePolished();
    return view->grab().toImage();
}

bool Snapshot::writePng(QWidget* view, const QString& path)
{
    QImage img = image(view);
    if (img.isNull())
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    return img.save(path, "PNG");
}

} // namespace kit
