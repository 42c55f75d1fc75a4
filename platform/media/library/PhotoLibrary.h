#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

namespace kit {

// The user's pictures, as the photo picker shows them: the picture files
// directly in one folder, newest first. The folder is the user's Pictures
// folder (XDG_PICTURES_DIR), or $VELTORA_PICTURES_DIR, or what setFolder
// gave (tests, the demo).
class PhotoLibrary {
public:
    static constexpr int kMaxPictures = 200;

    static QString folder();
    // Empty: back to the environment.
    static void setFolder(const QString& path);

    // Paths of the picture files, newest first, at most kMaxPictures.
    static QStringList pictures();
    // A small square of the picture (centre crop) for the grid, decoded at
    // that size; null for a file that is not a picture.
    static QImage thumbnail(const QString& path, int side);
};

} // namespace kit
