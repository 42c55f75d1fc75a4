#pragma once

#include "platform/media/engine/LivePublisherAudioStreamingConfiguration.h"
#include "platform/media/engine/LivePublisherTypes.h"
#include "platform/media/engine/LivePublisherVideoStreamingConfiguration.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <algorithm>
#include <functional>
#include <memory>

namespace kit {

class CaptureAudioSource;

// One RTMP publishing connection: a thread that connects (bounded by a
// timeout), then encodes the pictures it is given (H.264 through libx264)
// and the audio it reads (AAC) and sends them as FLV until it is stopped or
// the connection fails. Its reports come on its own thread. Made by the
// media engine (FFmpeg), which is loaded on the first create().
class LivePublisherConnection {
public:
    // x264's sliced threads split each picture into slices; on a phone-sized
    // picture the slices are so small that eight of them cost almost twice
    // the CPU of one thread, which keeps up on its own. One thread for
    // phone-sized pictures, one more for about every 300,000 pixels, at most
    // four.
    static int encoderThreads(const QSize& size)
    {
        const qint64 pixels = qint64(size.width()) * size.height();
        return int(std::clamp<qint64>((pixels + 299999) / 300000, 1, 4));
    }

    // What the H.264 encoder is opened with, worked out from a streaming
    // configuration (its encoded size, rate, key-frame spacing, bit rate,
    // level and profile).
    struct VideoEncoding {
        QSize size;
        int frameRate = 30;
        int keyframeInterval = 72;
        int bitRate = 800000;
        int level = 31;
        QByteArray profile = "baseline";

        static VideoEncoding from(const LivePublisherVideoStreamingConfiguration& c)
        {
            return {c.encodedSize(), c.encodedFrameRate(), c.encodedKeyframeInterval(), c.encodedBitRate(),
                    c.levelNumber(), c.profileName().toUtf8()};
        }
    };

    struct Settings {
        QString url;         // holds the publish key: never logged
        QString redactedUrl; // for log lines
        VideoEncoding video;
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

    // A connection that has not started; null when the media engine cannot
    // be loaded.
    static std::shared_ptr<LivePublisherConnection> create(Settings settings, Reports reports,
                                                           std::shared_ptr<CaptureAudioSource> audio);
    virtual ~LivePublisherConnection() = default;

    virtual void start() = 0;
    // Ends the connection and waits for the thread: at most about a second
    // for a polite close, at once while still connecting. A connect stuck
    // where it cannot be interrupted (a host name lookup) is left to end on
    // its own after half a second, and reports nothing from then on.
    virtual void stop() = 0;
    // A picture captured at captureTime (seconds of CaptureVideoSource::captureNow).
    virtual void pushVideoFrame(const QImage& frame, double captureTime) = 0;
    virtual bool isFinished() const = 0;
};

} // namespace kit
