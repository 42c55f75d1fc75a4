/*
 * Opens the crypto library once per process and resolves each function that KIT_CRYPTO_FUNCTIONS
 * names into one static table. Callers receive the table only when every lookup succeeded, and
 * null otherwise.
 */
#include "platform/core/CryptoLibrary.h"

#include "platform/core/LoadableLibrary.h"

#include <mutex>

namespace kit {

const char* const CryptoLibrary::kFileName = "libcrypto.so.3";

const CryptoLibrary::Functions* CryptoLibrary::functions()
{
    static Functions table;
    static const Functions* loaded = nullptr;
    static std::once_flag once;
    // A failed load is not retried: later calls return the same null.
    std::call_once(once, [] {
        void* handle = LoadableLibrary::open(kFileName);
        if (!handle)
            return;
        bool complete = true;
#define KIT_CRYPTO_LOOKUP(name)                                                                                      \
    table.name = reinterpret_cast<decltype(table.name)>(LoadableLibrary::function(handle, kFileName, #name));         \
    complete = complete && table.name;
        KIT_CRYPTO_FUNCTIONS(KIT_CRYPTO_LOOKUP)
#undef KIT_CRYPTO_LOOKUP
        if (complete)
            loaded = &table;
    });
    return loaded;
}

} // namespace kit
