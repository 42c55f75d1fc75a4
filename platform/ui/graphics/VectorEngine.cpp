/*
 * Hands out the engine made by the loadable library from the header's library name and entry
 * point.
 */
#include "platform/ui/graphics/VectorEngine.h"

#include "platform/core/system/LoadableLibrary.h"

namespace kit {

VectorEngine* VectorEngine::shared() { return LoadableLibrary::made<VectorEngine>(kLibraryName, kEntryPoint); }

} // namespace kit
