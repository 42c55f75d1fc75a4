#pragma once

#include "platform/media/engine/CaptureDevicePosition.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>

namespace kit {

// A camera: delivers pictures (Format_RGB32) on a thread of its own, each with
// its capture moment in seconds of captureNow().
class CaptureVideoSource {
public:
    using FrameHandler = std::function<void(const QImage& frame, double captureTime)>;

    virtual ~CaptureVideoSource() = default;

    // Starts delivering to handler; false when the device cannot be opened.
    virtual bool start(FrameHandler handler) = 0;
    // Stops and waits until the handler is no longer called.
    virtual void stop() = 0;
    virtual void setPosition(CaptureDevicePosition position) = 0;
    virtual CaptureDevicePosition position() const = 0;
    virtual QString name() const = 0;

    // The machine's camera when it has one (V4L2, through the media engine),
    // else a test pattern that differs clearly between the front and back
    // positions.
    static std::unique_ptr<CaptureVideoSource> createDefault(QSize size, int frameRate,
                                                             CaptureDevicePosition position);
    // Monotonic seconds, the time base of captured frames and audio.
    static double captureNow()
    {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }
};

} // namespace kit
