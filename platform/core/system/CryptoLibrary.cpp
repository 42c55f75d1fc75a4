/*
 * Fills the libcrypto function table on the first call to functions(), through LoadableLibrary.
 * Each name in KIT_CRYPTO_FUNCTIONS is looked up, and the table is answered only when every lookup
 * found its function.
 */
#include "platform/core/system/CryptoLibrary.h"

#include "platform/core/system/LoadableLibrary.h"

namespace kit {

const char* const CryptoLibrary::kFileName = "libcrypto.so.3";

const CryptoLibrary::Functions* CryptoLibrary::functions()
{
    return LoadableLibrary::functions<Functions>(kFileName, [](void* handle, Functions& table) {
        bool complete = true;
// A missing function clears complete but the remaining lookups still run, each warning on its own.
#define KIT_CRYPTO_LOOKUP(name)                                                                                      \
    table.name = reinterpret_cast<decltype(table.name)>(LoadableLibrary::function(handle, kFileName, #name));         \
    complete = complete && table.name;
        KIT_CRYPTO_FUNCTIONS(KIT_CRYPTO_LOOKUP)
#undef KIT_CRYPTO_LOOKUP
        return complete;
    });
}

} // namespace kit
