#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

class QIODevice;

namespace kit {

// Turns picture bytes into a picture no larger than where it is shown needs,
// with a bound on what decoding may allocate, so that a picture of 6000 px
// (or one that claims 60000) costs what the screen shows and no more.
//
// A picture is decoded to cover `fit` (device pixels), keeping its aspect
// ratio: both sides at least those of `fit`, never enlarged. JPEG is scaled
// while it is decoded; other formats are decoded whole (within the bound)
// and then scaled. An empty fit stands for the whole screen.
class ImageDecoder {
public:
    struct Result {
        QImage image;         // null when the bytes are no picture or too large to decode
        bool reduced = false; // decoded smaller than the picture is
    };

    // The screen at twice its points: the most any view of the application
    // shows a picture at.
    static constexpr QSize kScreenFit{750, 1334};
    // What decoding one picture may allocate, in bytes of 32-bit pixels.
    static constexpr qint64 kMaxDecodeBytes = 64 * 1024 * 1024;

    static Result decode(const QByteArray& data, QSize fit = {}, qint64 maxBytes = kMaxDecodeBytes);
    static Result decodeFile(const QString& path, QSize fit = {}, qint64 maxBytes = kMaxDecodeBytes);
    // A picture the application stored (a cache file): read through
    // StoredFile, so only a regular file of at most maxFileBytes is read;
    // anything else decodes to nothing.
    static Result decodeStoredFile(const QString& path, QSize fit, qint64 maxFileBytes);
    static Result decode(QIODevice* device, QSize fit, qint64 maxBytes);

    // The size a picture of `source` is decoded at for `fit`.
    static QSize coverSize(QSize source, QSize fit);
    // Whether a picture decoded at `decoded` is enough for `fit`.
    static bool covers(QSize decoded, QSize fit);
    // The image format the leading bytes of a file say ("jpeg", "png",
    // "gif"), or empty when they say none of those.
    static QByteArray formatOf(const QByteArray& head);
};

} // namespace kit
