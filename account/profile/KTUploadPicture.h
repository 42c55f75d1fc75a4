#pragma once

#include <QByteArray>
#include <QImage>

// The bytes a picked picture is uploaded as (the avatar, the ID photo): what
// a phone sends, not the picture as it was taken. The picture is scaled so
// that its longer side is at most kMaxSide and encoded as JPEG at
// kJpegQuality, which keeps a photo to a few hundred kilobytes.
class KTUploadPicture {
public:
    static constexpr int kMaxSide = 1024;
    static constexpr int kJpegQuality = 75;

    // Empty for a null picture.
    static QByteArray data(const QImage& image);
};
