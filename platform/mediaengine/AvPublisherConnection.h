/*
 * Declares a publishing connection that captures frames through pushVideoFrame(), takes audio from
 * a shared capture source and does its work in run() on the thread held in thread_. Frames wait in
 * queue_, which queueMutex_ and queueCv_ guard. The atomic flags let other threads read whether
 * the connection is stopping, connected or finished without a lock. Reports go out only through
 * report().
 */
#pragma once

#include "platform/media/engine/LivePublisherConnection.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace kit {

// The media engine's publishing connection: libx264 and the AAC encoder
// through libavcodec, the FLV muxer and RTMP through libavformat.
class AvPublisherConnection : public LivePublisherConnection,
                              public std::enable_shared_from_this<AvPublisherConnection> {
public:
    AvPublisherConnection(Settings settings, Reports reports, std::shared_ptr<CaptureAudioSource> audio);
    ~AvPublisherConnection() override;
    AvPublisherConnection(const AvPublisherConnection&) = delete;
    AvPublisherConnection& operator=(const AvPublisherConnection&) = delete;

    void start() override;
    void stop() override;
    void pushVideoFrame(const QImage& frame, double captureTime) override;
    bool isFinished() const override { return finished_; }

    static int interruptCallback(void* opaque);

private:
    void run();
    bool shouldInterrupt() const;
    void markFinished();
    template <class F>
    void report(F&& f)
    {
        // The callback runs while the lock is held, so setting abandoned_ under reportMutex_ waits
        // for a report in progress to finish, and no report runs after that.
        std::lock_guard lock(reportMutex_);
        if (!abandoned_)
            f();
    }

    Settings settings_;
    Reports reports_;
    std::shared_ptr<CaptureAudioSource> audio_;
    std::thread thread_;
    std::atomic<bool> stopping_ {false};
    std::atomic<bool> finished_ {false};
    std::atomic<bool> connected_ {false};
    std::atomic<double> deadline_ {0}; // interrupt after this moment (0: none)

    std::mutex finishMutex_;
    std::condition_variable finishCv_;
    std::mutex reportMutex_;
    bool abandoned_ = false;

    std::mutex queueMutex_;
    std::condition_variable queueCv_;
    // Each entry pairs a picture with the capture time passed to pushVideoFrame().
    std::deque<std::pair<QImage, double>> queue_;
    bool bufferFull_ = false;
};

} // namespace kit
