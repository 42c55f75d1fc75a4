/*
 * Opens libstrophe on demand and fills the function table by looking up each listed name with the
 * "xmpp_" prefix. The table counts as loaded only when every lookup succeeds, and only then is the
 * library's initialize called.
 */
#include "platform/services/StropheLibrary.h"

#include "platform/core/system/LoadableLibrary.h"

namespace kit {

const char* const StropheLibrary::kFileName = "libstrophe.so.0";

const StropheLibrary::Functions* StropheLibrary::functions()
{
    return LoadableLibrary::functions<Functions>(kFileName, [](void* handle, Functions& table) {
        bool complete = true;
// Each lookup feeds into complete, so one missing symbol fails the whole table, though later
// lookups still run.
#define KIT_STROPHE_LOOKUP(name)                                                                                     \
    table.name = reinterpret_cast<decltype(table.name)>(LoadableLibrary::function(handle, kFileName, "xmpp_" #name)); \
    complete = complete && table.name;
        KIT_STROPHE_FUNCTIONS(KIT_STROPHE_LOOKUP)
#undef KIT_STROPHE_LOOKUP
        if (complete)
            table.initialize();
        return complete;
    });
}

} // namespace kit
