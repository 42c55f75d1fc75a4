#pragma once

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

namespace kit {

// OpenSSL's libcrypto, opened when an RSA key is first read, made or used
// rather than linked: only signing a payment order (and the stand-in's
// checks) needs it, so starting the application maps and relocates none of
// it. Rsa calls it through this table alone.
class CryptoLibrary {
public:
#define KIT_CRYPTO_FUNCTIONS(F) \
    F(EVP_sha1) F(EVP_sha256) F(EVP_PKEY_free) F(BIO_free) F(EVP_MD_CTX_free) F(EVP_PKEY_CTX_free) \
    F(BIO_new_mem_buf) F(PEM_read_bio_PrivateKey) F(d2i_AutoPrivateKey) F(PEM_read_bio_PUBKEY) F(d2i_PUBKEY) \
    F(BIO_ctrl) F(EVP_PKEY_CTX_new_id) F(EVP_PKEY_keygen_init) F(EVP_PKEY_CTX_set_rsa_keygen_bits) \
    F(EVP_PKEY_keygen) F(BIO_new) F(BIO_s_mem) F(PEM_write_bio_PrivateKey) F(PEM_write_bio_PUBKEY) \
    F(i2d_PrivateKey) F(CRYPTO_clear_free) F(EVP_PKEY_get_base_id) F(EVP_MD_CTX_new) F(EVP_DigestSignInit) \
    F(EVP_DigestSign) F(EVP_DigestVerifyInit) F(EVP_DigestVerify)

    struct Functions {
#define KIT_CRYPTO_POINTER(name) decltype(&::name) name = nullptr;
        KIT_CRYPTO_FUNCTIONS(KIT_CRYPTO_POINTER)
#undef KIT_CRYPTO_POINTER
    };

    // The library's functions, the library opened on the first call; null
    // (with a warning saying why) when it cannot be opened or lacks one.
    static const Functions* functions();

    static const char* const kFileName;
};

} // namespace kit
