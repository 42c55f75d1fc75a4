#pragma once

#include "platform/core/time/Timer.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/controls/ImageView.h"

#include <QByteArray>
#include <QList>
#include <QPointer>

namespace kit {



// The frames of a moving picture, all decoded at once (GIF, or any single
// picture the image readers know, which gives one frame).
struct AnimatedImage {
    QList<Image> frames;
    double duration = 0; // one cycle, seconds

    bool isNull() const { return frames.isEmpty(); }
    QSizeF size() const { return frames.isEmpty() ? QSizeF() : frames.first().size(); }

    static AnimatedImage fromData(const QByteArray& data, double scale = 1.0);
};

// An image view that plays a sequence of pictures on the kit clock: either a
// list of animation images over an animation duration (the whole cycle) with
// a repeat count (0 for ever), or a decoded moving picture. Stopped, it shows
// its still image.
class AnimatedImageView : public ImageView {
    Q_OBJECT
public:
    explicit AnimatedImageView(QWidget* parent = nullptr);

    void setAnimationImages(const QList<Image>& images);
    void setAnimationDuration(double seconds) { animationDuration_ = seconds; }
    void setAnimationRepeatCount(int count) { repeatCount_ = count; }

    // Shows a moving picture and starts playing it.
    void setAnimatedImage(const AnimatedImage& image);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return timer_ != nullptr; }
    // The index of the frame shown (-1 when stopped).
    int currentFrame() const { return frame_; }

protected:
    void draw(QPainter& painter) override;

private:
    void tick();

    QList<Image> animationImages_;
    double animationDuration_ = 0;
    int repeatCount_ = 0;
    QPointer<Timer> timer_;
    int frame_ = -1;
    int shown_ = 0; // frames shown since the start
};

} // namespace kit
