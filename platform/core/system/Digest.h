#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace kit {

// Digests and text forms of bytes.
class Digest {
public:
    // MD5 as 32 hexadecimal characters; text is taken as its UTF-8 bytes.
    static QString md5Hex(const QByteArray& bytes);
    static QString md5Hex(const QString& text);
    static QString md5HexUpper(const QByteArray& bytes);
    static QString md5HexUpper(const QString& text);

    // Standard Base64 with padding. Text is taken as its UTF-8 bytes.
    static QString base64Encode(const QByteArray& bytes);
    static QString base64Encode(const QString& text);
    // The bytes of standard Base64 text (padding optional); nothing when the
    // text is not Base64.
    static std::optional<QByteArray> base64Decode(const QString& text);
};

} // namespace kit
