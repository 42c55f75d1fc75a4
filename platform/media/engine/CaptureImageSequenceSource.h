#pragma once

#include "platform/media/engine/CapturePacedThread.h"
#include "platform/media/engine/CaptureVideoSource.h"

#include <QList>
#include <atomic>

namespace kit {

// A camera that plays a fixed list of pictures in a loop at a frame rate; for
// measuring and testing with a known source.
class CaptureImageSequenceSource : public CaptureVideoSource {
public:
    CaptureImageSequenceSource(QList<QImage> frames, int frameRate);
    ~CaptureImageSequenceSource() override;

    bool start(FrameHandler handler) override;
    void stop() override;
    void setPosition(CaptureDevicePosition position) override { position_ = position; }
    CaptureDevicePosition position() const override { return position_; }
    QString name() const override { return QStringLiteral("image sequence"); }

private:
    QList<QImage> frames_;
    int frameRate_;
    std::atomic<CaptureDevicePosition> position_ {CaptureDevicePosition::Front};
    CapturePacedThread thread_;
};

} // namespace kit
