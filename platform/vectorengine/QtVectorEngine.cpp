/*
 * Offers the Qt Svg vector engine through a C entry point; each parse builds a picture from a file
 * path.
 */
#include "platform/vectorengine/QtVectorEngine.h"

#include "platform/vectorengine/QtVectorPicture.h"

namespace kit {

std::unique_ptr<VectorPicture> QtVectorEngine::parse(const QString& path)
{
    return std::make_unique<QtVectorPicture>(path);
}

} // namespace kit

extern "C" __attribute__((visibility("default"))) kit::VectorEngine* kit_vector_engine_create()
{
    // Made on the first call; every later call returns the same engine.
    static kit::QtVectorEngine* engine = new kit::QtVectorEngine; // lives as long as the process
    return engine;
}
