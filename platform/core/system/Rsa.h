#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace kit {

// RSA signatures with PKCS#1 v1.5 padding (OpenSSL's libcrypto).
//
// Keys travel as text: a PEM block (any of the PKCS#1 or PKCS#8 private-key
// kinds, or a public key), or the base64 text of the key's DER bytes on one
// line without marker lines. Keys are read from memory only; nothing here
// writes a key anywhere.
class Rsa {
public:
    enum class Hash { Sha1, Sha256 };

    struct KeyPair {
        QByteArray privatePem; // PKCS#8 "PRIVATE KEY"
        QByteArray publicPem;  // "PUBLIC KEY" (SubjectPublicKeyInfo)
        QString privateBase64; // the private key's PKCS#1 DER as base64 on one line
    };
    // A fresh key pair; nothing when key generation fails.
    static std::optional<KeyPair> generate(int bits = 2048);

    // The signature over `data`, or nothing when the key cannot be read or
    // signing fails.
    static std::optional<QByteArray> sign(const QByteArray& data, const QByteArray& privateKey,
                                          Hash hash = Hash::Sha1);
    // Whether `signature` is a valid signature of `data` under the public key
    // (a private key is accepted too: its public half is used).
    static bool verify(const QByteArray& data, const QByteArray& signature, const QByteArray& publicKey,
                       Hash hash = Hash::Sha1);
};

} // namespace kit
