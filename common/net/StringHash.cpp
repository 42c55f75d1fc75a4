/*
 * Hex digests of text. The plain hashes go through digest, which cuts the UTF-8 bytes at the first
 * zero byte, while the HMACs go through hmac, which uses every byte. Both render their result with
 * stringFromBytes.
 */
#include "common/net/StringHash.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

namespace {

// Example: "ab\0cd" hashes exactly like "ab"; text without a zero byte is hashed whole.
QByteArray untilZero(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return bytes;
}

QString digest(const QString& text, QCryptographicHash::Algorithm a)
{
    const QByteArray d = QCryptographicHash::hash(untilZero(text), a);
    return StringHash::stringFromBytes(d.constData(), d.size());
}

QString hmac(const QString& text, const QString& key, QCryptographicHash::Algorithm a)
{
    const QByteArray d = QMessageAuthenticationCode::hash(text.toUtf8(), key.toUtf8(), a);
    return StringHash::stringFromBytes(d.constData(), d.size());
}

} // namespace

QString StringHash::md5String(const QString& text) { return digest(text, QCryptographicHash::Md5); }
QString StringHash::sha1String(const QString& text) { return digest(text, QCryptographicHash::Sha1); }
QString StringHash::sha256String(const QString& text) { return digest(text, QCryptographicHash::Sha256); }
QString StringHash::sha512String(const QString& text) { return digest(text, QCryptographicHash::Sha512); }

QString StringHash::hmacSHA1StringWithKey(const QString& text, const QString& key)
{
    return hmac(text, key, QCryptographicHash::Sha1);
}
QString StringHash::hmacSHA256StringWithKey(const QString& text, const QString& key)
{
    return hmac(text, key, QCryptographicHash::Sha256);
}
QString StringHash::hmacSHA512StringWithKey(const QString& text, const QString& key)
{
    return hmac(text, key, QCryptographicHash::Sha512);
}

QString StringHash::stringFromBytes(const char* bytes, qsizetype length)
{
    // toHex gives two lower-case digits per byte, so MD5 yields 32 characters, SHA-1 40, SHA-256
    // 64 and SHA-512 128; the hex text is ASCII, which Latin-1 reads exactly.
    return QString::fromLatin1(QByteArray(bytes, length).toHex());
}
