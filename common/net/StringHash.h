#pragma once

#include <QByteArray>
#include <QString>

// Digests of text as lower-case hexadecimal. Passwords go to the API server
// as md5String of the typed text.
class StringHash {
public:
    // MD5 / SHA of the text's UTF-8 bytes up to the first zero byte.
    static QString md5String(const QString& text);
    static QString sha1String(const QString& text);
    static QString sha256String(const QString& text);
    static QString sha512String(const QString& text);
    // HMAC of the whole text's UTF-8 bytes under the key's UTF-8 bytes.
    static QString hmacSHA1StringWithKey(const QString& text, const QString& key);
    static QString hmacSHA256StringWithKey(const QString& text, const QString& key);
    static QString hmacSHA512StringWithKey(const QString& text, const QString& key);
    // Two lower-case hex digits per byte.
    static QString stringFromBytes(const char* bytes, qsizetype length);
};
