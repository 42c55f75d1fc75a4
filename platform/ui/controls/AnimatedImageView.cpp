/*
 * Decodes image data into frames with a total duration, and plays such frames over an ImageView.
 * setAnimatedImage shows the first frame as the still image and, for more than one frame, loops
 * the rest forever. A repeating timer steps frame_ and counts the frames shown against the repeat
 * count. frame_ of -1 means stopped, and draw then shows the still image.
 */
#include "platform/ui/controls/AnimatedImageView.h"

#include "platform/core/time/Timer.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <algorithm>

namespace kit {

AnimatedImage AnimatedImage::fromData(const QByteArray& data, double scale)
{
    AnimatedImage out;
    if (data.isEmpty())
        return out;
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The format is read from the bytes themselves.
    reader.setDecideFormatFromContent(true);
    double total = 0;
    while (true) {
        const QImage frame = reader.read();
        if (frame.isNull())
            break;
        // A scale of zero or below is taken as 1.
        out.frames.append(Image(frame, scale > 0 ? scale : 1.0));
        // Frame delays are milliseconds, and negative delays count as zero.
        total += std::max(0, reader.nextImageDelay()) / 1000.0;
        // Stills stop after one frame, and at most 500 frames are kept.
        if (!reader.supportsAnimation() || out.frames.size() >= 500)
            break;
    }
    // Example: 5 frames with no delays last 0.5 seconds; a single frame has duration 0.
    out.duration = out.frames.size() > 1 ? (total > 0 ? total : 0.1 * out.frames.size()) : 0;
    return out;
}

AnimatedImageView::AnimatedImageView(QWidget* parent)
    : ImageView(parent)
{
}

void AnimatedImageView::setAnimationImages(const QList<Image>& images)
{
    animationImages_ = images;
    if (images.isEmpty())
        stopAnimating();
    update();
}

void AnimatedImageView::setAnimatedImage(const AnimatedImage& image)
{
    // value(0) gives an empty Image when there are no frames.
    setImage(image.frames.value(0));
    setAnimationImages(image.frames.size() > 1 ? image.frames : QList<Image>());
    setAnimationDuration(image.duration);
    // A repeat count of 0 loops forever.
    setAnimationRepeatCount(0);
    if (image.frames.size() > 1)
        startAnimating();
}

void AnimatedImageView::startAnimating()
{
    if (animationImages_.isEmpty() || timer_)
        return;
    // Example: 15 images with no set duration give a 0.5 second cycle, so each frame shows for
    // 1/30 second.
    const double cycle = animationDuration_ > 0 ? animationDuration_ : animationImages_.size() / 30.0;
    frame_ = 0;
    // The first frame is already shown when the timer starts, so the count begins at 1.
    shown_ = 1;
    timer_ = Timer::repeating(cycle / animationImages_.size(), this, [this] { tick(); }, RunLoopMode::Common);
    update();
}

void AnimatedImageView::stopAnimating()
{
    if (timer_)
        timer_->invalidate();
    timer_ = nullptr;
    // A frame of -1 makes draw fall back to the still image.
    frame_ = -1;
    update();
}

void AnimatedImageView::tick()
{
    if (animationImages_.isEmpty()) {
        stopAnimating();
        return;
    }
    // Example: repeat count 2 with 3 images stops once 6 frames have been shown.
    if (repeatCount_ > 0 && shown_ >= repeatCount_ * animationImages_.size()) {
        stopAnimating();
        return;
    }
    frame_ = (frame_ + 1) % animationImages_.size();
    ++shown_;
    update();
}

void AnimatedImageView::draw(QPainter& painter)
{
    // An index out of range, including one left after the frames were replaced, draws the still
    // image instead.
    if (frame_ < 0 || frame_ >= animationImages_.size()) {
        ImageView::draw(painter);
        return;
    }
    const Image& img = animationImages_.at(frame_);
    painter.save();
    painter.setClipRect(bounds(), Qt::IntersectClip);
    // The frame is placed by the view's content mode and drawn with its tint colour.
    img.draw(painter, imageRect(contentMode(), img.size(), bounds()), tintColor());
    painter.restore();
}

} // namespace kit
