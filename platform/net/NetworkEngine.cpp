#include "platform/net/NetworkEngine.h"

#include "platform/core/LoadableLibrary.h"

#include <atomic>
#include <mutex>

namespace kit {

namespace {
std::atomic<NetworkEngine*> engine {nullptr};
} // namespace

NetworkEngine* NetworkEngine::shared()
{
    static std::once_flag once;
    std::call_once(once, [] {
        using Create = NetworkEngine* (*)();
        auto create = reinterpret_cast<Create>(LoadableLibrary::entryPoint(kLibraryName, kEntryPoint));
        engine = create ? create() : nullptr;
    });
    return engine.load();
}

NetworkEngine* NetworkEngine::loaded() { return engine.load(); }

} // namespace kit
