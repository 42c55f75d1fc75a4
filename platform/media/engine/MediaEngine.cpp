/*
 * Loads the engine library once per process and hands out its objects. shared() loads it under a
 * call_once from any thread, then ends the background loader. prepare() runs the same load on a
 * loader thread, which first opens the needed libraries one by one. The create functions go
 * through shared(), so the first of them loads the engine. The shutdown helpers use loaded() and
 * never load it.
 */
#include "platform/media/engine/MediaEngine.h"

#include "platform/core/threads/BackgroundSetUp.h"
#include "platform/core/system/LoadableLibrary.h"

#include <atomic>
#include <mutex>

namespace kit {

namespace {

// Written once inside shared()'s call_once. It stays null before that, and after a failed load.
std::atomic<MediaEngine*> engine {nullptr};

// The engine's load on its loader thread, and who waits for it to end.
BackgroundSetUp& loader()
{
    // Lives as long as the process: its thread may load up to the end.
    static auto* setUp = new BackgroundSetUp(QStringLiteral("media engine loader"), [] {
        // Preloading is skipped when a load has already ended on another thread. shared() then
        // returns at once.
        if (!MediaEngine::ready())
            LoadableLibrary::preload(MediaEngine::libraryNeeds());
        MediaEngine::shared();
    });
    return *setUp;
}

// What the engine's library needs, deepest first (written by the build).
const char* const kEngineNeeds[] = {
#include "MediaEngineNeeds.inc"
    nullptr};

// Answers null when the library or its entry point cannot be found. Otherwise the entry point
// makes the engine.
MediaEngine* load()
{
    using Create = MediaEngine* (*)();
    auto create = reinterpret_cast<Create>(LoadableLibrary::entryPoint(MediaEngine::kLibraryName,
                                                                       MediaEngine::kEntryPoint));
    return create ? create() : nullptr;
}

} // namespace

MediaEngine* MediaEngine::shared()
{
    static std::once_flag once;
    // Concurrent first callers wait here until the load is done. Ending the loader here lets
    // ready() report the load even when this thread, not the loader, did it.
    std::call_once(once, [] {
        engine = load();
        loader().end();
    });
    return engine.load();
}

MediaEngine* MediaEngine::loaded() { return engine.load(); }

bool MediaEngine::ready() { return loader().ended(); }

const char* const* MediaEngine::libraryNeeds() { return kEngineNeeds; }

void MediaEngine::prepare() { loader().start(); }

void MediaEngine::whenReady(QObject* context, std::function<void()> fn) { loader().whenEnded(context, std::move(fn)); }

void MediaEngine::setLoadGate(std::function<void()> gate) { loader().setGate(std::move(gate)); }

std::shared_ptr<LivePlayerSession> LivePlayerSession::create(QString url, LivePlayerOptions options,
                                                             std::shared_ptr<FrameSlot> slot,
                                                             std::shared_ptr<LivePlayerAudioOutput::Buffer> audio,
                                                             Callbacks callbacks)
{
    MediaEngine* e = MediaEngine::shared();
    return e ? e->makePlayerSession(std::move(url), options, std::move(slot), std::move(audio), std::move(callbacks))
             : nullptr;
}

bool LivePlayerSession::waitForAll(double seconds)
{
    // Without the engine no session ever ran.
    MediaEngine* e = MediaEngine::loaded();
    return !e || e->waitForPlayerSessions(seconds);
}

void LivePlayerSession::cancelAll()
{
    // Uses loaded() rather than shared(), so shutdown never loads the library only to find no
    // sessions.
    if (MediaEngine* e = MediaEngine::loaded())
        e->cancelPlayerSessions();
}

std::unique_ptr<LivePlayerAudioOutput> LivePlayerAudioOutput::create()
{
    MediaEngine* e = MediaEngine::shared();
    return e ? e->makeAudioOutput() : nullptr;
}

std::shared_ptr<LivePublisherConnection> LivePublisherConnection::create(Settings settings, Reports reports,
                                                                         std::shared_ptr<CaptureAudioSource> audio)
{
    MediaEngine* e = MediaEngine::shared();
    return e ? e->makePublisherConnection(std::move(settings), std::move(reports), std::move(audio)) : nullptr;
}

} // namespace kit
