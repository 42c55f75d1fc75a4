#pragma once

#include <QSize>
#include "platform/media/LivePublisherAudioStreamingConfiguration.h"
#include "platform/media/LivePublisherTypes.h"
#include "platform/media/LivePublisherVideoStreamingConfiguration.h"

#include <QImage>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace kit {

class CaptureAudioSource;

// One RTMP publishing connection: a thread that connects (bounded by a
// timeout), then encodes the pictures it is given (H.264 through libx264)
// and the audio it reads (AAC) and sends them as FLV until it is stopped or
// the connection fails. Its reports come on its own thread.
class LivePublisherConnection : public std::enable_shared_from_this<LivePublisherConnection> {
public:
    // The encoder's thread count for a picture size: one for phone-sized
    // pictures (more sliced threads only cost CPU there), one more for about
    // every 300,000 pixels, at most four.
    static int encoderThreads(const QSize& size);

    struct Settings {
        QString url;         // holds the publish key: never logged
        QString redactedUrl; // for log lines
        LivePublisherVideoStreamingConfiguration video;
        LivePublisherAudioStreamingConfiguration audio;
        double connectTimeout = 10.0;  // seconds until the server must have taken the stream
        double ioTimeout = 5.0;        // seconds a single send may stall
        double statusInterval = 3.0;   // seconds between status reports
        QString x264Preset = QStringLiteral("veryfast");
    };
    struct Reports {
        std::function<void(bool connected, const LivePublisherError& error)> connectFinished;
        std::function<void(const LivePublisherError& error)> lost;
        std::function<void(const LivePublisherStreamStatus& status)> status;
        std::function<void(bool full)> bufferChanged;
    };

    LivePublisherConnection(Settings settings, Reports reports, std::shared_ptr<CaptureAudioSource> audio);
    ~LivePublisherConnection();
    LivePublisherConnection(const LivePublisherConnection&) = delete;
    LivePublisherConnection& operator=(const LivePublisherConnection&) = delete;

    void start();
    // Ends the connection and waits for the thread: at most about a second
    // for a polite close, at once while still connecting. A connect stuck
    // where it cannot be interrupted (a host name lookup) is left to end on
    // its own after half a second, and reports nothing from then on.
    void stop();
    // A picture captured at captureTime (seconds of CaptureVideoSource::captureNow).
    void pushVideoFrame(const QImage& frame, double captureTime);
    bool isFinished() const { return finished_; }

    static int interruptCallback(void* opaque);

private:
    void run();
    bool shouldInterrupt() const;
    void markFinished();
    template <class F>
    void report(F&& f)
    {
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
    std::deque<std::pair<QImage, double>> queue_;
    bool bufferFull_ = false;
};

} // namespace kit
