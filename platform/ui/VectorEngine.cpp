#include "platform/ui/VectorEngine.h"

#include "platform/core/LoadableLibrary.h"

namespace kit {

VectorEngine* VectorEngine::shared() { return LoadableLibrary::made<VectorEngine>(kLibraryName, kEntryPoint); }

VectorEngine* VectorEngine::loaded() { return LoadableLibrary::made<VectorEngine>(kLibraryName, kEntryPoint, false); }

} // namespace kit
