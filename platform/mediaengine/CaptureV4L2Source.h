#pragma once

#include "platform/media/engine/CaptureVideoSource.h"

#include <atomic>
#include <thread>

namespace kit {

// A V4L2 camera (/dev/video0 in front, /dev/video1 at the back when there is
// a second one), captured as YUYV through memory-mapped buffers and delivered
// as RGB32 pictures.
class CaptureV4L2Source : public CaptureVideoSource {
public:
    CaptureV4L2Source(QSize size, int frameRate, CaptureDevicePosition position);
    ~CaptureV4L2Source() override;

    bool start(FrameHandler handler) override;
    void stop() override;
    void setPosition(CaptureDevicePosition position) override;
    CaptureDevicePosition position() const override { return position_; }
    QString name() const override { return QStringLiteral("V4L2 camera"); }

    // True when a video capture device is present.
    static bool hasCamera();
    static QString devicePath(CaptureDevicePosition position);

private:
    void run(FrameHandler handler);

    QSize size_;
    int frameRate_;
    std::atomic<CaptureDevicePosition> position_;
    std::atomic<bool> stop_ {false};
    std::atomic<bool> reopen_ {false};
    std::thread thread_;
};

} // namespace kit
