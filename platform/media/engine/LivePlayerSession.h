#pragma once

#include "platform/media/engine/LivePlayerAudioOutput.h"
#include "platform/media/engine/LivePlayerListener.h"
#include "platform/media/engine/LivePlayerOptions.h"

#include <QImage>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace kit {

// One play of a live stream, on threads of its own: a reader thread opens
// the input and demuxes (and decodes the sound), a video thread decodes,
// paces and converts the pictures. Nothing here touches Qt objects of the
// main thread; the owner gets plain callbacks from the worker threads and
// hops to the main thread itself.
//
// cancel() returns at once: blocking network calls are interrupted and the
// threads wind down on their own, holding only the session's shared state.
//
// Sessions are made by the media engine (FFmpeg), which is loaded on the
// first create().
class LivePlayerSession {
public:
    struct Callbacks {
        std::function<void()> opened;        // the input is open; pictures follow
        std::function<void()> frame;         // a new picture is in the frame slot
        std::function<void()> stalled;       // no picture for a while
        std::function<void(LivePlayerError)> failed;  // the play ended
    };

    // The newest picture, handed from the video thread to the main thread.
    // With a shown size set, the video thread delivers each picture already
    // at that size in device pixels, in the view's layout (fitted with its
    // aspect kept, or filling it and cropped), so the view shows it as it
    // stands; without one, at the picture's own size.
    struct FrameSlot {
        std::mutex mutex;
        QImage image;
        double displayAspect = 0;
        std::atomic<bool> pending{false};  // a delivery to the main thread is queued
        QSize shownSize;                    // device pixels; empty: the picture's own size
        bool fill = false;                  // fill the shown size (cropped) rather than fit into it
        qreal devicePixelRatio = 1;
    };

    // A session that has not started; null when the media engine cannot be
    // loaded.
    static std::shared_ptr<LivePlayerSession> create(QString url, LivePlayerOptions options,
                                                     std::shared_ptr<FrameSlot> slot,
                                                     std::shared_ptr<LivePlayerAudioOutput::Buffer> audio,
                                                     Callbacks callbacks);
    virtual ~LivePlayerSession() = default;

    virtual void start() = 0;
    virtual void cancel() = 0;
    virtual bool isCancelled() const = 0;

    // Waits (bounded) until every session thread of the process has ended;
    // answers whether they all did. Used at shutdown.
    static bool waitForAll(double seconds);
    // Cancels every running session (shutdown).
    static void cancelAll();
};

} // namespace kit
