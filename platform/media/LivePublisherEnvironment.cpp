/*
 * Runs the process-wide publishing setup once, FFmpeg's network layer and the stream types'
 * registration with Qt's meta-type system, and records that it finished in an atomic flag read by
 * isInitialized.
 */
#include "platform/media/LivePublisherEnvironment.h"

#include "platform/media/CaptureMicrophoneSource.h"
#include "platform/media/LivePublisherTypes.h"

#include <QMetaType>
#include <atomic>
#include <mutex>

extern "C" {
#include <libavformat/avformat.h>
}

namespace kit {

namespace {
std::once_flag once;
std::atomic<bool> initialized {false};
} // namespace

void LivePublisherEnvironment::initialize()
{
    std::call_once(once, [] {
        avformat_network_init();
        qRegisterMetaType<LivePublisherStreamState>();
        qRegisterMetaType<LivePublisherStreamStatus>();
        qRegisterMetaType<LivePublisherError>();
        // Set last inside the once block, so isInitialized reports true only after all setup ran.
        initialized = true;
    });
    // Outside call_once, so this runs on every call.
    CaptureMicrophoneSource::hasMicrophone(); // learns the devices while on the main thread
}

bool LivePublisherEnvironment::isInitialized() { return initialized; }

} // namespace kit
