#include "platform/net/ImageDecoder.h"

#include "platform/core/data/StoredFile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <algorithm>

namespace kit {

QSize ImageDecoder::coverSize(QSize source, QSize fit)
{
    if (source.isEmpty())
        return source;
    if (fit.isEmpty())
        fit = kScreenFit;
    const qint64 sw = source.width(), sh = source.height(), fw = fit.width(), fh = fit.height();
    if (fw >= sw || fh >= sh)
        return source; // covering fit needs the whole picture (or more)
    // The side that needs the larger share sets the scale; the other is
    // rounded up, so both cover fit. Whole numbers only: no rounding drift.
    if (fw * sh >= fh * sw)
        return QSize(int(fw), int(std::max<qint64>(1, (sh * fw + sw - 1) / sw)));
    return QSize(int(std::max<qint64>(1, (sw * fh + sh - 1) / sh)), int(fh));
}

bool ImageDecoder::covers(QSize decoded, QSize fit)
{
    return fit.isEmpty() || (decoded.width() >= fit.width() && decoded.height() >= fit.height());
}

ImageDecoder::Result ImageDecoder::decode(const QByteArray& data, QSize fit, qint64 maxBytes)
{
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    return decode(&buffer, fit, maxBytes);
}

ImageDecoder::Result ImageDecoder::decodeFile(const QString& path, QSize fit, qint64 maxBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return decode(&file, fit, maxBytes);
}

ImageDecoder::Result ImageDecoder::decodeStoredFile(const QString& path, QSize fit, qint64 maxFileBytes)
{
    const StoredFile::Contents stored = StoredFile::read(path, maxFileBytes);
    if (stored.state != StoredFile::State::Read)
        return {};
    return decode(stored.bytes, fit);
}

QByteArray ImageDecoder::formatOf(const QByteArray& head)
{
    if (head.startsWith("\xFF\xD8\xFF"))
        return QByteArrayLiteral("jpeg");
    if (head.startsWith("\x89PNG\r\n\x1A\n"))
        return QByteArrayLiteral("png");
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a"))
        return QByteArrayLiteral("gif");
    return {};
}

ImageDecoder::Result ImageDecoder::decode(QIODevice* device, QSize fit, qint64 maxBytes)
{
    QImageReader reader(device);
    // The usual formats are known by their first bytes, so only their own
    // reader is loaded; asking every image plugin whether it can read the
    // picture would load each of them (and Qt Svg with its own).
    const QByteArray format = formatOf(device->peek(8));
    if (!format.isEmpty()) {
        reader.setFormat(format);
        reader.setAutoDetectImageFormat(false);
    } else {
        reader.setDecideFormatFromContent(true);
    }
    reader.setAutoTransform(true);
    // A picture that does not say its size before it is decoded is not taken.
    const QSize source = reader.size();
    if (!source.isValid() || source.isEmpty())
        return {};
    // A picture turned a quarter by its orientation tag is scaled on its
    // stored sides.
    if (fit.isValid() && (reader.transformation() & QImageIOHandler::TransformationRotate90))
        fit.transpose();
    const QSize target = coverSize(source, fit);
    const bool scaleWhileDecoding = target != source && reader.supportsOption(QImageIOHandler::ScaledSize);
    const QSize allocated = scaleWhileDecoding ? target : source;
    if (qint64(allocated.width()) * allocated.height() * 4 > maxBytes)
        return {};
    if (scaleWhileDecoding)
        reader.setScaledSize(target);
    // The reader's own bound (whole MiB) stops a picture whose header lies.
    reader.setAllocationLimit(int(std::max<qint64>(1, maxBytes / (1024 * 1024))));
    QImage image = reader.read();
    if (image.isNull())
        return {};
    if (!scaleWhileDecoding && target != source)
        image = image.scaled(reader.transformation() & QImageIOHandler::TransformationRotate90 ? target.transposed() : target,
                             Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // An opaque picture is kept at three bytes a pixel instead of four: a
    // quarter less for every photo held, at the cost of widening its lines
    // as they are drawn.
    if (!image.hasAlphaChannel() && image.depth() == 32)
        image = std::move(image).convertToFormat(QImage::Format_RGB888);
    return {image, target != source};
}

} // namespace kit
