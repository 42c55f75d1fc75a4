#include "platform/services/StropheLibrary.h"

#include "platform/core/LoadableLibrary.h"

#include <mutex>

namespace kit {

const char* const StropheLibrary::kFileName = "libstrophe.so.0";

const StropheLibrary::Functions* StropheLibrary::functions()
{
    static Functions table;
    static const Functions* loaded = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        void* handle = LoadableLibrary::open(kFileName);
        if (!handle)
            return;
        bool complete = true;
#define KIT_STROPHE_LOOKUP(name)                                                                                     \
    table.name = reinterpret_cast<decltype(table.name)>(LoadableLibrary::function(handle, kFileName, "xmpp_" #name)); \
    complete = complete && table.name;
        KIT_STROPHE_FUNCTIONS(KIT_STROPHE_LOOKUP)
#undef KIT_STROPHE_LOOKUP
        if (!complete)
            return;
        table.initialize();
        loaded = &table;
    });
    return loaded;
}

} // namespace kit
