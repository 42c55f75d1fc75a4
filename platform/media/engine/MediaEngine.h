#pragma once

#include "platform/media/engine/CaptureDevicePosition.h"
#include "platform/media/engine/LivePlayerAudioOutput.h"
#include "platform/media/engine/LivePlayerSession.h"
#include "platform/media/engine/LivePublisherConnection.h"

#include <QObject>
#include <QSize>
#include <functional>
#include <memory>

namespace kit {

class CaptureAudioSource;
class CaptureVideoSource;

// The part of the media layer that decodes, encodes and talks to devices:
// FFmpeg (libav*, libswscale, libswresample) and Qt Multimedia. It lives in
// a shared library of its own (kit_media_engine) that is loaded when a
// player, a publisher, a camera or a microphone is first made, so that
// starting the application loads none of those libraries. Everything else
// of the media layer (players, sessions, views, test sources) is linked in
// and reaches the engine only through this interface.
//
// The engine's library depends on Qt and FFmpeg only (it is linked with no
// undefined symbols), so it shares no state with the code that loads it.
class MediaEngine {
public:
    virtual ~MediaEngine() = default;

    virtual std::shared_ptr<LivePlayerSession> makePlayerSession(
        QString url, LivePlayerOptions options, std::shared_ptr<LivePlayerSession::FrameSlot> slot,
        std::shared_ptr<LivePlayerAudioOutput::Buffer> audio, LivePlayerSession::Callbacks callbacks) = 0;
    virtual bool waitForPlayerSessions(double seconds) = 0;
    virtual void cancelPlayerSessions() = 0;
    // Null without an audio output.
    virtual std::unique_ptr<LivePlayerAudioOutput> makeAudioOutput() = 0;

    virtual std::shared_ptr<LivePublisherConnection> makePublisherConnection(
        LivePublisherConnection::Settings settings, LivePublisherConnection::Reports reports,
        std::shared_ptr<CaptureAudioSource> audio) = 0;
    // The machine's camera; null without one.
    virtual std::unique_ptr<CaptureVideoSource> makeCamera(QSize size, int frameRate,
                                                           CaptureDevicePosition position) = 0;
    // The machine's microphone; null without one. hasMicrophone() asks the
    // devices (on the main thread; other threads get the answer found there).
    virtual std::unique_ptr<CaptureAudioSource> makeMicrophone() = 0;
    virtual bool hasMicrophone() = 0;

    // The engine, loaded on the first call (from any thread); null, with a
    // warning saying why, when its library cannot be loaded.
    static MediaEngine* shared();
    // The engine if something has loaded it already; never loads it.
    static MediaEngine* loaded();

    // Loading maps FFmpeg, Qt Multimedia and their hundred-odd libraries,
    // tens of milliseconds: the interface starts it on a thread of its own
    // and goes on drawing.
    // Starts loading the engine on its loader thread unless that has begun
    // already; never waits.
    static void prepare();
    // True once a load has ended, with the engine or without it (shared()
    // then answers at once).
    static bool ready();
    // Runs fn on the main thread once the engine is ready: at once when it
    // is, else when the load (started here if need be) ends; never when
    // context has gone by then. Call on the main thread.
    static void whenReady(QObject* context, std::function<void()> fn);
    // Tests: runs on the loader thread before the library is loaded.
    static void setLoadGate(std::function<void()> gate);
    // The libraries the engine's library needs, as the build found them,
    // deepest first, ending with a null. The loader thread opens them one by
    // one before the engine itself: each open holds the dynamic loader's
    // lock for about one library, so a library the main thread loads
    // meanwhile (a Qt plugin) waits that long at most, not for the whole
    // engine.
    static const char* const* libraryNeeds();

    // The library's file name and the entry point it exports.
    static constexpr const char* kLibraryName = "libkit_media_engine.so";
    static constexpr const char* kEntryPoint = "kit_media_engine_create";
};

} // namespace kit
