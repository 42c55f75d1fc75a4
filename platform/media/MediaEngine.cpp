/*
 * Loads the media engine library once per process and routes the factories of players, audio
 * output and publisher connections through it. shared() loads on the calling thread under
 * call_once; prepare() runs the same load on a background serial queue, after an optional gate and
 * a preload of the libraries the engine needs, and then runs every callback queued by whenReady.
 * When the load yields no engine, the factories return null and the session helpers act as if no
 * session ever ran.
 */
#include "platform/media/MediaEngine.h"

#include "platform/media/CaptureAudioSource.h"
#include "platform/media/CaptureVideoSource.h"

#include "platform/core/Guard.h"
#include "platform/core/LoadableLibrary.h"
#include "platform/core/SerialQueue.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace kit {

namespace {

// Stays null when loading fails; loaded() reads it without ever starting a load.
std::atomic<MediaEngine*> engine {nullptr};
// True once a load attempt ended, whether or not it produced an engine.
std::atomic<bool> loadEnded {false};

// Who waits for the load to end, and whether the loader thread has begun.
struct Waiting {
    std::mutex mutex;
    bool started = false;
    std::vector<std::function<void()>> waiters; // each hops to the main thread
    std::function<void()> gate;
};

Waiting& waiting()
{
    // Never destroyed, so the loader task can use it however late it ends.
    static Waiting* w = new Waiting; // used by the loader thread up to the end
    return *w;
}

// What the engine's library needs, deepest first (written by the build).
const char* const kEngineNeeds[] = {
#include "MediaEngineNeeds.inc"
    nullptr};

MediaEngine* load()
{
    using Create = MediaEngine* (*)();
    // When no entry point comes back, load answers null instead of calling it.
    auto create = reinterpret_cast<Create>(LoadableLibrary::entryPoint(MediaEngine::kLibraryName,
                                                                       MediaEngine::kEntryPoint));
    return create ? create() : nullptr;
}

} // namespace

MediaEngine* MediaEngine::shared()
{
    static std::once_flag once;
    // Concurrent callers wait for the single load; loadEnded is set after engine, so anyone seeing
    // it also sees the engine pointer.
    std::call_once(once, [] {
        engine = load();
        loadEnded = true;
    });
    return engine.load();
}

MediaEngine* MediaEngine::loaded() { return engine.load(); }

bool MediaEngine::ready() { return loadEnded.load(); }

const char* const* MediaEngine::libraryNeeds() { return kEngineNeeds; }

void MediaEngine::prepare()
{
    Waiting& w = waiting();
    {
        std::lock_guard lock(w.mutex);
        // Only one loader task is ever queued; later calls, and calls after a load ended, return
        // at once.
        if (w.started || loadEnded)
            return;
        w.started = true;
    }
    // The queue lives as long as the process; it ends with the application.
    static auto* loader = new SerialQueue(QStringLiteral("media engine loader"));
    loader->async([&w] {
        std::function<void()> gate;
        {
            std::lock_guard lock(w.mutex);
            // The gate is copied under the lock and run outside it, so it may block without
            // stalling whenReady or setLoadGate.
            gate = w.gate;
        }
        if (gate)
            gate();
        // The preload is skipped when another thread's shared() already finished the load.
        if (!loadEnded)
            LoadableLibrary::preload(libraryNeeds());
        shared();
        // Waiters are taken under the lock and called outside it, so a callback may call whenReady
        // again.
        std::vector<std::function<void()>> waiters;
        {
            std::lock_guard lock(w.mutex);
            waiters.swap(w.waiters);
        }
        for (auto& fn : waiters)
            fn();
    });
}

void MediaEngine::whenReady(QObject* context, std::function<void()> fn)
{
    Waiting& w = waiting();
    {
        std::lock_guard lock(w.mutex);
        if (!loadEnded) {
            // Before the load ends the callback is queued for the loader, and fn is cleared so the
            // immediate branch below does not also run it.
            w.waiters.push_back(guardOnMain(context, std::move(fn)));
            fn = nullptr;
        }
    }
    // After the load it runs at once, on the calling thread.
    if (fn) {
        fn();
        return;
    }
    prepare();
}

void MediaEngine::setLoadGate(std::function<void()> gate)
{
    Waiting& w = waiting();
    std::lock_guard lock(w.mutex);
    // The gate takes effect only if set before the loader task reads it.
    w.gate = std::move(gate);
}

std::shared_ptr<LivePlayerSession> LivePlayerSession::create(QString url, LivePlayerOptions options,
                                                             std::shared_ptr<FrameSlot> slot,
                                                             std::shared_ptr<LivePlayerAudioOutput::Buffer> audio,
                                                             Callbacks callbacks)
{
    // The first call of any of these factories loads the engine synchronously on the calling
    // thread.
    MediaEngine* e = MediaEngine::shared();
    return e ? e->makePlayerSession(std::move(url), options, std::move(slot), std::move(audio), std::move(callbacks))
             : nullptr;
}

bool LivePlayerSession::waitForAll(double seconds)
{
    // Without the engine no session ever ran.
    MediaEngine* e = MediaEngine::loaded();
    // Uses loaded() so shutdown never starts a load.
    return !e || e->waitForPlayerSessions(seconds);
}

void LivePlayerSession::cancelAll()
{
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
