#include "platform/ui/VectorEngine.h"

#include "platform/core/LoadableLibrary.h"

#include <atomic>
#include <mutex>

namespace kit {

namespace {
std::atomic<VectorEngine*> engine {nullptr};
} // namespace

VectorEngine* VectorEngine::shared()
{
    static std::once_flag once;
    std::call_once(once, [] {
        using Create = VectorEngine* (*)();
        auto create = reinterpret_cast<Create>(LoadableLibrary::entryPoint(kLibraryName, kEntryPoint));
        engine = create ? create() : nullptr;
    });
    return engine.load();
}

VectorEngine* VectorEngine::loaded() { return engine.load(); }

} // namespace kit
