/*
 * Looks up the network engine's wire maker once, on the first call, under kEntryPoint, and hands
 * each call's options to it.
 */
#include "platform/services/MessagingWire.h"

#include "platform/core/system/LoadableLibrary.h"
#include "platform/net/NetworkEngine.h"

#include <mutex>

namespace kit {

MessagingWire* MessagingWire::make(const Options& options)
{
    using Make = MessagingWire* (*)(const Options&);
    static Make make = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        if (NetworkEngine::shared())
            make = reinterpret_cast<Make>(LoadableLibrary::entryPoint(NetworkEngine::kLibraryName, kEntryPoint));
    });
    // With no engine or no entry point, every call answers null.
    return make ? make(options) : nullptr;
}

} // namespace kit
