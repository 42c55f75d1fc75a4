#pragma once

#include "platform/media/LivePlayerAudioOutput.h"
#include "platform/media/LivePlayerListener.h"
#include "platform/media/LivePlayerOptions.h"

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
class LivePlayerSession : public std::enable_shared_from_this<LivePlayerSession> {
public:
    struct Callbacks {
        std::function<void()> opened;        // the input is open; pictures follow
        std::function<void()> frame;         // a new picture is in the frame slot
        std::function<void()> stalled;       // no picture for a while
        std::function<void(LivePlayerError)> failed;  // the play ended
    };

    // The newest picture, handed from the video thread to the main thread.
    struct FrameSlot {
        std::mutex mutex;
        QImage image;
        double displayAspect = 0;
        std::atomic<bool> pending{false};  // a delivery to the main thread is queued
    };

    LivePlayerSession(QString url, LivePlayerOptions options, std::shared_ptr<FrameSlot> slot,
                      std::shared_ptr<LivePlayerAudioOutput::Buffer> audio, Callbacks callbacks);
    ~LivePlayerSession();

    void start();
    void cancel();
    bool isCancelled() const { return cancelled_.load(); }

    // Waits (bounded) until every session thread of the process has ended;
    // answers whether they all did. Used at shutdown.
    static bool waitForAll(double seconds);
    // Cancels every running session (shutdown).
    static void cancelAll();

private:
    struct Worker;
    void run();

    QString url_;
    LivePlayerOptions options_;
    std::shared_ptr<FrameSlot> slot_;
    std::shared_ptr<LivePlayerAudioOutput::Buffer> audio_;
    Callbacks callbacks_;
    std::atomic<bool> cancelled_{false};
    bool started_ = false;
};

} // namespace kit
