#pragma once

#include "platform/media/engine/CapturePacedThread.h"
#include "platform/media/engine/CaptureVideoSource.h"

#include <atomic>
#include <mutex>

namespace kit {

// The camera of a machine without one: a moving test pattern, warm orange
// with a white disc for the front camera, blue and checkered for the back one.
class CaptureTestPatternSource : public CaptureVideoSource {
public:
    CaptureTestPatternSource(QSize size, int frameRate, CaptureDevicePosition position);
    ~CaptureTestPatternSource() override;

    bool start(FrameHandler handler) override;
    void stop() override;
    void setPosition(CaptureDevicePosition position) override { position_ = position; }
    CaptureDevicePosition position() const override { return position_; }
    QString name() const override { return QStringLiteral("test pattern"); }

    // The picture of frame n for a camera position (also used by tests).
    static QImage render(QSize size, CaptureDevicePosition position, qint64 n);

private:
    QSize size_;
    int frameRate_;
    std::atomic<CaptureDevicePosition> position_;
    CapturePacedThread thread_;
};

} // namespace kit
