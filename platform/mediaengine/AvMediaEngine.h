/*
 * Declares the engine that implements every factory of kit::MediaEngine with FFmpeg, Qt Multimedia
 * and V4L2, and the C entry point through which a loader gets it.
 */
#pragma once

#include "platform/media/engine/MediaEngine.h"

namespace kit {

// The engine behind kit::MediaEngine, made by the library's entry point.
class AvMediaEngine : public MediaEngine {
public:
    // Initialises FFmpeg's network layer.
    AvMediaEngine();

    std::shared_ptr<LivePlayerSession> makePlayerSession(QString url, LivePlayerOptions options,
                                                         std::shared_ptr<LivePlayerSession::FrameSlot> slot,
                                                         std::shared_ptr<LivePlayerAudioOutput::Buffer> audio,
                                                         LivePlayerSession::Callbacks callbacks) override;
    // Waits up to seconds for all player session threads to end; true when none is left running.
    bool waitForPlayerSessions(double seconds) override;
    // Only asks every session to stop; it does not wait.
    void cancelPlayerSessions() override;
    std::unique_ptr<LivePlayerAudioOutput> makeAudioOutput() override;

    std::shared_ptr<LivePublisherConnection> makePublisherConnection(LivePublisherConnection::Settings settings,
                                                                     LivePublisherConnection::Reports reports,
                                                                     std::shared_ptr<CaptureAudioSource> audio) override;
    // Null when the machine has no camera.
    std::unique_ptr<CaptureVideoSource> makeCamera(QSize size, int frameRate, CaptureDevicePosition position) override;
    // Null when the machine has no microphone.
    std::unique_ptr<CaptureAudioSource> makeMicrophone() override;
    bool hasMicrophone() override;
};

} // namespace kit

// The library's entry point: the process's one engine.
extern "C" kit::MediaEngine* kit_media_engine_create();
