/*
 * Both accessors ask LoadableLibrary to make the engine from kLibraryName's kEntryPoint; loaded()
 * adds false.
 */
#include "platform/net/NetworkEngine.h"

#include "platform/core/system/LoadableLibrary.h"

namespace kit {

NetworkEngine* NetworkEngine::shared() { return LoadableLibrary::made<NetworkEngine>(kLibraryName, kEntryPoint); }

NetworkEngine* NetworkEngine::loaded() { return LoadableLibrary::made<NetworkEngine>(kLibraryName, kEntryPoint, false); }

} // namespace kit
