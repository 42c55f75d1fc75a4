/*
 * Scales a picture down, flattens it onto white and encodes it as JPEG into an in-memory byte
 * array.
 */
#include "account/profile/KTUploadPicture.h"

#include <QBuffer>
#include <QPainter>

QByteArray KTUploadPicture::data(const QImage& image)
{
    if (image.isNull())
        return {};
    QImage scaled = image;
    // The picture is only ever shrunk: a 4000×3000 photo becomes 1024×768, while an 800×600 one is
    // kept as it is.
    if (image.width() > kMaxSide || image.height() > kMaxSide)
        scaled = image.scaled(kMaxSide, kMaxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // JPEG has no transparency: what is clear shows white, as on a phone.
    QImage opaque(scaled.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    {
        QPainter painter(&opaque);
        painter.drawImage(0, 0, scaled);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A failed encode also gives empty bytes.
    if (!opaque.save(&buffer, "JPEG", kJpegQuality))
        return {};
    return bytes;
}
