/*
 * Gives the engine object LoadableLibrary::made builds from the named library entry point.
 */
#include "platform/ui/VectorEngine.h"

#include "platform/core/LoadableLibrary.h"

namespace kit {

VectorEngine* VectorEngine::shared() { return LoadableLibrary::made<VectorEngine>(kLibraryName, kEntryPoint); }

} // namespace kit
