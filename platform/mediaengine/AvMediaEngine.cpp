/*
 * Implements the media engine by handing each request to its own piece: FFmpeg player sessions and
 * publisher connections, the Qt audio output, the V4L2 camera and the microphone. Building the
 * engine sets up FFmpeg's network layer; kit_media_engine_create builds one engine on its first
 * call and returns that same engine ever after.
 */
#include "platform/mediaengine/AvMediaEngine.h"

#include "platform/mediaengine/AvAudioOutput.h"
#include "platform/mediaengine/AvPlayerSession.h"
#include "platform/mediaengine/AvPublisherConnection.h"
#include "platform/mediaengine/CaptureMicrophoneSource.h"
#include "platform/mediaengine/CaptureV4L2Source.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace kit {

AvMediaEngine::AvMediaEngine()
{
    // FFmpeg's network layer, for playing and publishing over RTMP and HTTP.
    avformat_network_init();
}

std::shared_ptr<LivePlayerSession> AvMediaEngine::makePlayerSession(
    QString url, LivePlayerOptions options, std::shared_ptr<LivePlayerSession::FrameSlot> slot,
    std::shared_ptr<LivePlayerAudioOutput::Buffer> audio, LivePlayerSession::Callbacks callbacks)
{
    return std::make_shared<AvPlayerSession>(std::move(url), options, std::move(slot), std::move(audio),
                                             std::move(callbacks));
}

// Both act on every player session thread of the process through AvPlayerSession's registry, not
// only on sessions this engine made.
bool AvMediaEngine::waitForPlayerSessions(double seconds) { return AvPlayerSession::waitForAll(seconds); }

void AvMediaEngine::cancelPlayerSessions() { AvPlayerSession::cancelAll(); }

std::unique_ptr<LivePlayerAudioOutput> AvMediaEngine::makeAudioOutput() { return AvAudioOutput::create(); }

std::shared_ptr<LivePublisherConnection> AvMediaEngine::makePublisherConnection(
    LivePublisherConnection::Settings settings, LivePublisherConnection::Reports reports,
    std::shared_ptr<CaptureAudioSource> audio)
{
    return std::make_shared<AvPublisherConnection>(std::move(settings), std::move(reports), std::move(audio));
}

std::unique_ptr<CaptureVideoSource> AvMediaEngine::makeCamera(QSize size, int frameRate,
                                                              CaptureDevicePosition position)
{
    // Null when no V4L2 camera is found; size, rate and position go to the source as given.
    if (!CaptureV4L2Source::hasCamera())
        return nullptr;
    return std::make_unique<CaptureV4L2Source>(size, frameRate, position);
}

std::unique_ptr<CaptureAudioSource> AvMediaEngine::makeMicrophone()
{
    if (!CaptureMicrophoneSource::hasMicrophone())
        return nullptr;
    return std::make_unique<CaptureMicrophoneSource>();
}

bool AvMediaEngine::hasMicrophone() { return CaptureMicrophoneSource::hasMicrophone(); }

} // namespace kit

// Default visibility keeps the entry point exported even if the library hides its other symbols.
extern "C" __attribute__((visibility("default"))) kit::MediaEngine* kit_media_engine_create()
{
    // Initialised once, even when first calls race.
    static kit::AvMediaEngine* engine = new kit::AvMediaEngine;  // lives as long as the process
    return engine;
}
