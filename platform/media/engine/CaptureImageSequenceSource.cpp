/*
 * Plays a fixed list of pictures as a camera: every frame is converted to RGB32 once up front,
 * then a paced thread hands frame n modulo the count to the handler with each tick's time.
 */
#include "platform/media/engine/CaptureImageSequenceSource.h"

namespace kit {

CaptureImageSequenceSource::CaptureImageSequenceSource(QList<QImage> frames, int frameRate)
    : frames_(std::move(frames))
    , frameRate_(frameRate > 0 ? frameRate : 30)
{
    // Converting here keeps per-tick work down to picking a frame.
    for (QImage& f : frames_)
        if (f.format() != QImage::Format_RGB32)
            f = f.convertToFormat(QImage::Format_RGB32);
}

CaptureImageSequenceSource::~CaptureImageSequenceSource() { stop(); }

bool CaptureImageSequenceSource::start(FrameHandler handler)
{
    // An empty list refuses to start, which also keeps the modulo below from dividing by zero.
    if (frames_.isEmpty())
        return false;
    thread_.start(frameRate_, [this, handler = std::move(handler)](qint64 n, double when) {
        // Runs on the paced thread; with 3 frames, tick 7 shows frame 1.
        handler(frames_.at(int(n % frames_.size())), when);
    });
    return true;
}

void CaptureImageSequenceSource::stop() { thread_.stop(); }

} // namespace kit
