/*
 * Lists picture files from one folder, newest first and capped at kMaxPictures, and makes
 * centre-cropped square thumbnails decoded near their shown size. folder() settles which directory
 * is used from an override, then the environment, then the system Pictures location.
 */
#include "platform/media/library/PhotoLibrary.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QStandardPaths>

namespace kit {

namespace {

QString& folderOverride()
{
    // An empty string means no override is set.
    static QString path;
    return path;
}

} // namespace

QString PhotoLibrary::folder()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    const QString env = qEnvironmentVariable("VELTORA_PICTURES_DIR");
    if (!env.isEmpty())
        return env;
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

void PhotoLibrary::setFolder(const QString& path) { folderOverride() = path; }

QStringList PhotoLibrary::pictures()
{
    const QDir dir(folder());
    // An empty folder yields no pictures, instead of letting QDir read the current directory.
    if (folder().isEmpty() || !dir.exists())
        return {};
    // Both cases are listed because name matching can be case sensitive. Only the extension is
    // checked here; readPicture checks the content.
    const QStringList filters{"*.png", "*.jpg", "*.jpeg", "*.bmp", "*.gif", "*.webp",
                              "*.PNG", "*.JPG", "*.JPEG", "*.BMP", "*.GIF", "*.WEBP"};
    QStringList out;
    // QDir::Time sorts newest first; the loop stops at kMaxPictures readable files.
    for (const QFileInfo& info : dir.entryInfoList(filters, QDir::Files | QDir::Readable, QDir::Time)) {
        out << info.absoluteFilePath();
        if (out.size() >= kMaxPictures)
            break;
    }
    return out;
}

QImage PhotoLibrary::thumbnail(const QString& path, int side)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    // Orientation metadata is applied, so rotated photos show upright.
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || side <= 0)
        return {};
    // Decoded at the size shown, never at the file's full size.
    const QSize scaled = size.scaled(side, side, Qt::KeepAspectRatioByExpanding);
    reader.setScaledSize(scaled);
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    // qMin keeps the square inside an image that rounding left smaller than side.
    QRect square(0, 0, qMin(side, image.width()), qMin(side, image.height()));
    square.moveCenter(image.rect().center());
    return image.copy(square);
}

} // namespace kit
