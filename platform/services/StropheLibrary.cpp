#include "platform/services/StropheLibrary.h"

#include <QDebug>
#include <dlfcn.h>
#include <mutex>

namespace kit {

const char* const StropheLibrary::kFileName = "libstrophe.so.0";

const StropheLibrary::Functions* StropheLibrary::functions()
{
    static Functions table;
    static const Functions* loaded = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        void* handle = dlopen(kFileName, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            qWarning().noquote() << "cannot load" << kFileName << "-" << dlerror();
            return;
        }
        bool complete = true;
#define KIT_STROPHE_LOOKUP(name)                                                                                     \
    table.name = reinterpret_cast<decltype(table.name)>(dlsym(handle, "xmpp_" #name));                               \
    if (!table.name) {                                                                                               \
        qWarning().noquote() << kFileName << "has no xmpp_" #name;                                                   \
        complete = false;                                                                                            \
    }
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
