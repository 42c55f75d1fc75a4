/*
 * Generates RSA key pairs, signs and verifies data through OpenSSL's EVP interface. Keys arrive as
 * PEM text or as bare Base64 of DER bytes; readPrivate and readPublic pick the parser from the
 * text and return an owning pointer whose deleter frees the key, so every early return releases
 * what was made. sign and verify both refuse a parsed key that is not RSA, and choose SHA-1 or
 * SHA-256 through digestOf.
 */
#include "platform/core/Rsa.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>

namespace kit {

namespace {

// Deleters for unique_ptr, so each OpenSSL object is freed on every return path.
struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct BioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
struct PkeyCtxFree {
    void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;

// Any value other than Sha1 selects SHA-256.
const EVP_MD* digestOf(Rsa::Hash hash) { return hash == Rsa::Hash::Sha1 ? EVP_sha1() : EVP_sha256(); }

QByteArray derOfBase64(const QByteArray& text)
{
    // simplified() turns line breaks and runs of blanks into single spaces, and the replace
    // removes those, so Base64 split over lines decodes as one string.
    QByteArray compact = text.simplified();
    compact.replace(' ', QByteArray());
    auto r = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    // Invalid Base64 yields an empty array, which the readers treat as no key.
    return r ? *r : QByteArray();
}

Key readPrivate(const QByteArray& key)
{
    if (key.contains("-----BEGIN")) {
        std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(key.constData(), int(key.size())));
        return Key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    }
    const QByteArray der = derOfBase64(key);
    if (der.isEmpty())
        return nullptr;
    const auto* p = reinterpret_cast<const unsigned char*>(der.constData());
    return Key(d2i_AutoPrivateKey(nullptr, &p, long(der.size())));
}

Key readPublic(const QByteArray& key)
{
    // PEM private key text is read as a private key, since it also carries the public half.
    if (key.contains("PRIVATE KEY-----"))
        return readPrivate(key);
    if (key.contains("-----BEGIN")) {
        std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(key.constData(), int(key.size())));
        return Key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    }
    const QByteArray der = derOfBase64(key);
    if (der.isEmpty())
        return nullptr;
    const auto* p = reinterpret_cast<const unsigned char*>(der.constData());
    Key k(d2i_PUBKEY(nullptr, &p, long(der.size())));
    if (k)
        return k;
    // DER that does not parse as a public key structure is retried as a private key.
    return readPrivate(key);
}

QByteArray bioBytes(BIO* bio)
{
    char* data = nullptr;
    // The data points into the BIO's own buffer; the QByteArray copies it before the caller frees
    // the BIO.
    const long n = BIO_get_mem_data(bio, &data);
    return QByteArray(data, int(n));
}

} // namespace

std::optional<Rsa::KeyPair> Rsa::generate(int bits)
{
    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_RSA, nullptr));
    // Any setup failure yields nullopt, and the context is freed by its deleter.
    if (!ctx || EVP_PKEY_keygen_init(ctx.get()) <= 0 || EVP_PKEY_CTX_set_rsa_keygen_bits(ctx.get(), bits) <= 0)
        return std::nullopt;
    EVP_PKEY* raw = nullptr;
    if (EVP_PKEY_keygen(ctx.get(), &raw) <= 0)
        return std::nullopt;
    Key key(raw);
    KeyPair pair;
    {
        std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
        if (!PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr))
            return std::nullopt;
        pair.privatePem = bioBytes(bio.get());
    }
    {
        std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
        if (!PEM_write_bio_PUBKEY(bio.get(), key.get()))
            return std::nullopt;
        pair.publicPem = bioBytes(bio.get());
    }
    unsigned char* der = nullptr;
    const int n = i2d_PrivateKey(key.get(), &der); // PKCS#1 for an RSA key
    if (n <= 0)
        return std::nullopt;
    pair.privateBase64 = QString::fromLatin1(QByteArray(reinterpret_cast<char*>(der), n).toBase64());
    // The DER holds private key material, so it is wiped as it is freed.
    OPENSSL_clear_free(der, size_t(n));
    return pair;
}

std::optional<QByteArray> Rsa::sign(const QByteArray& data, const QByteArray& privateKey, Hash hash)
{
    Key key = readPrivate(privateKey);
    if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA)
        return std::nullopt;
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, digestOf(hash), nullptr, key.get()) <= 0)
        return std::nullopt;
    size_t len = 0;
    const auto* in = reinterpret_cast<const unsigned char*>(data.constData());
    // With a null output buffer this call only reports the largest possible signature length; the
    // second call writes the signature and sets len to its real length for the resize.
    if (EVP_DigestSign(ctx.get(), nullptr, &len, in, size_t(data.size())) <= 0)
        return std::nullopt;
    QByteArray sig(qsizetype(len), Qt::Uninitialized);
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(sig.data()), &len, in, size_t(data.size())) <= 0)
        return std::nullopt;
    sig.resize(qsizetype(len));
    return sig;
}

bool Rsa::verify(const QByteArray& data, const QByteArray& signature, const QByteArray& publicKey, Hash hash)
{
    Key key = readPublic(publicKey);
    // An empty signature is refused before any digest work.
    if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA || signature.isEmpty())
        return false;
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, digestOf(hash), nullptr, key.get()) <= 0)
        return false;
    // Only a result of exactly 1 counts as valid; both 0 and negative error results give false.
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                            size_t(signature.size()), reinterpret_cast<const unsigned char*>(data.constData()),
                            size_t(data.size())) == 1;
}

} // namespace kit
