/*
 * Signs, verifies and generates RSA keys through libcrypto reached via CryptoLibrary; each public
 * method first checks that the library loaded. readPrivate and readPublic parse key text as PEM
 * when it holds a marker line, else as base64 DER, and every libcrypto object sits in a unique_ptr
 * whose deleter frees it, so each early return releases what was made so far.
 */
#include "platform/core/system/Rsa.h"

#include "platform/core/system/CryptoLibrary.h"

#include <memory>

namespace kit {

namespace {

// libcrypto's functions; only called once loaded() said the library is there.
const CryptoLibrary::Functions& crypto() { return *CryptoLibrary::functions(); }
// crypto() dereferences this pointer, so it is only called once this is true.
bool loaded() { return CryptoLibrary::functions() != nullptr; }

struct KeyFree {
    void operator()(EVP_PKEY* k) const { crypto().EVP_PKEY_free(k); }
};
struct BioFree {
    void operator()(BIO* b) const { crypto().BIO_free(b); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* c) const { crypto().EVP_MD_CTX_free(c); }
};
struct PkeyCtxFree {
    void operator()(EVP_PKEY_CTX* c) const { crypto().EVP_PKEY_CTX_free(c); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;

const EVP_MD* digestOf(Rsa::Hash hash) { return hash == Rsa::Hash::Sha1 ? crypto().EVP_sha1() : crypto().EVP_sha256(); }

QByteArray derOfBase64(const QByteArray& text)
{
    // simplified() turns each run of whitespace, line breaks included, into one space; dropping
    // those spaces leaves bare base64, so a key split over lines still decodes.
    QByteArray compact = text.simplified();
    compact.replace(' ', QByteArray());
    // A character outside the base64 alphabet fails the decode and gives an empty array, which
    // both readers take as no key.
    auto r = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    return r ? *r : QByteArray();
}

Key readPrivate(const QByteArray& key)
{
    if (key.contains("-----BEGIN")) {
        std::unique_ptr<BIO, BioFree> bio(crypto().BIO_new_mem_buf(key.constData(), int(key.size())));
        return Key(crypto().PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    }
    const QByteArray der = derOfBase64(key);
    if (der.isEmpty())
        return nullptr;
    const auto* p = reinterpret_cast<const unsigned char*>(der.constData());
    return Key(crypto().d2i_AutoPrivateKey(nullptr, &p, long(der.size())));
}

Key readPublic(const QByteArray& key)
{
    // A private key of any PEM kind yields a key whose public half verify then uses.
    if (key.contains("PRIVATE KEY-----"))
        return readPrivate(key);
    if (key.contains("-----BEGIN")) {
        std::unique_ptr<BIO, BioFree> bio(crypto().BIO_new_mem_buf(key.constData(), int(key.size())));
        return Key(crypto().PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    }
    const QByteArray der = derOfBase64(key);
    if (der.isEmpty())
        return nullptr;
    const auto* p = reinterpret_cast<const unsigned char*>(der.constData());
    // DER that is not a SubjectPublicKeyInfo is tried again as a private key.
    Key k(crypto().d2i_PUBKEY(nullptr, &p, long(der.size())));
    if (k)
        return k;
    return readPrivate(key);
}

QByteArray bioBytes(BIO* bio)
{
    char* data = nullptr;
    // On a memory BIO this returns the byte count and points data at the BIO's buffer; the
    // QByteArray copies the bytes, so they outlive the BIO.
    const long n = crypto().BIO_ctrl(bio, BIO_CTRL_INFO, 0, &data);
    return QByteArray(data, int(n));
}

} // namespace

std::optional<Rsa::KeyPair> Rsa::generate(int bits)
{
    if (!loaded())
        return std::nullopt;
    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> ctx(crypto().EVP_PKEY_CTX_new_id(EVP_PKEY_RSA, nullptr));
    // A bit count that libcrypto rejects makes generate return nothing.
    if (!ctx || crypto().EVP_PKEY_keygen_init(ctx.get()) <= 0 || crypto().EVP_PKEY_CTX_set_rsa_keygen_bits(ctx.get(), bits) <= 0)
        return std::nullopt;
    EVP_PKEY* raw = nullptr;
    if (crypto().EVP_PKEY_keygen(ctx.get(), &raw) <= 0)
        return std::nullopt;
    Key key(raw);
    KeyPair pair;
    {
        std::unique_ptr<BIO, BioFree> bio(crypto().BIO_new(crypto().BIO_s_mem()));
        if (!crypto().PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr))
            return std::nullopt;
        pair.privatePem = bioBytes(bio.get());
    }
    {
        std::unique_ptr<BIO, BioFree> bio(crypto().BIO_new(crypto().BIO_s_mem()));
        if (!crypto().PEM_write_bio_PUBKEY(bio.get(), key.get()))
            return std::nullopt;
        pair.publicPem = bioBytes(bio.get());
    }
    // With der null, i2d_PrivateKey allocates the buffer itself and returns its length; the buffer
    // is zeroed before it is freed.
    unsigned char* der = nullptr;
    const int n = crypto().i2d_PrivateKey(key.get(), &der); // PKCS#1 for an RSA key
    if (n <= 0)
        return std::nullopt;
    pair.privateBase64 = QString::fromLatin1(QByteArray(reinterpret_cast<char*>(der), n).toBase64());
    crypto().CRYPTO_clear_free(der, size_t(n), __FILE__, __LINE__);
    return pair;
}

std::optional<QByteArray> Rsa::sign(const QByteArray& data, const QByteArray& privateKey, Hash hash)
{
    if (!loaded())
        return std::nullopt;
    Key key = readPrivate(privateKey);
    // Keys of any other type are refused.
    if (!key || crypto().EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA)
        return std::nullopt;
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(crypto().EVP_MD_CTX_new());
    if (!ctx || crypto().EVP_DigestSignInit(ctx.get(), nullptr, digestOf(hash), nullptr, key.get()) <= 0)
        return std::nullopt;
    size_t len = 0;
    const auto* in = reinterpret_cast<const unsigned char*>(data.constData());
    // With no output buffer this only reports the largest signature length; the second call writes
    // the signature and sets len to its true size, which the array is then cut to.
    if (crypto().EVP_DigestSign(ctx.get(), nullptr, &len, in, size_t(data.size())) <= 0)
        return std::nullopt;
    QByteArray sig(qsizetype(len), Qt::Uninitialized);
    if (crypto().EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(sig.data()), &len, in, size_t(data.size())) <= 0)
        return std::nullopt;
    sig.resize(qsizetype(len));
    return sig;
}

bool Rsa::verify(const QByteArray& data, const QByteArray& signature, const QByteArray& publicKey, Hash hash)
{
    if (!loaded())
        return false;
    Key key = readPublic(publicKey);
    // An empty signature fails before any context is made.
    if (!key || crypto().EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA || signature.isEmpty())
        return false;
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(crypto().EVP_MD_CTX_new());
    if (!ctx || crypto().EVP_DigestVerifyInit(ctx.get(), nullptr, digestOf(hash), nullptr, key.get()) <= 0)
        return false;
    // Only 1 means valid; 0 is a mismatch and a negative value an error.
    return crypto().EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                            size_t(signature.size()), reinterpret_cast<const unsigned char*>(data.constData()),
                            size_t(data.size())) == 1;
}

} // namespace kit
