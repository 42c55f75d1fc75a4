/*
 * Computes MD5 as hex text and converts Base64 both ways with QCryptographicHash and QByteArray;
 * text is taken as its UTF-8 bytes.
 */
#include "platform/core/system/Digest.h"

#include <QCryptographicHash>

namespace kit {

QString Digest::md5Hex(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

QString Digest::md5Hex(const QString& text) { return md5Hex(text.toUtf8()); }

QString Digest::md5HexUpper(const QByteArray& bytes) { return md5Hex(bytes).toUpper(); }

QString Digest::md5HexUpper(const QString& text) { return md5HexUpper(text.toUtf8()); }

QString Digest::base64Encode(const QByteArray& bytes) { return QString::fromLatin1(bytes.toBase64()); }

QString Digest::base64Encode(const QString& text) { return base64Encode(text.toUtf8()); }

std::optional<QByteArray> Digest::base64Decode(const QString& text)
{
    // A character outside ASCII is never Base64, so it is rejected before toLatin1 can map it onto
    // some other byte.
    for (QChar c : text) {
        if (c.unicode() > 127)
            return std::nullopt;
    }
    // AbortOnBase64DecodingErrors makes a stray character fail the decode instead of being
    // skipped.
    auto result = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return *result;
}

} // namespace kit
