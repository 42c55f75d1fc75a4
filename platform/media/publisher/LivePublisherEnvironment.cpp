#include "platform/media/publisher/LivePublisherEnvironment.h"

#include "platform/media/engine/MediaEngine.h"
#include "platform/media/engine/LivePublisherTypes.h"

#include <QMetaType>
#include <atomic>
#include <mutex>

namespace kit {

namespace {
std::once_flag once;
std::atomic<bool> initialized {false};
} // namespace

void LivePublisherEnvironment::initialize()
{
    std::call_once(once, [] {
        qRegisterMetaType<LivePublisherStreamState>();
        qRegisterMetaType<LivePublisherStreamStatus>();
        qRegisterMetaType<LivePublisherError>();
        initialized = true;
    });
    // Loads the engine (which prepares FFmpeg's network layer) and learns the
    // devices while on the main thread.
    if (MediaEngine* engine = MediaEngine::shared())
        engine->hasMicrophone();
}

bool LivePublisherEnvironment::isInitialized() { return initialized; }

} // namespace kit
