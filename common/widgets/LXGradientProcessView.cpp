/*
 * Draws a progress bar: a grey rounded track, a gradient fill clipped to an animated width, and a
 * bubble button that slides to the percentage. setPercent takes a new generation number and defers
 * its work to a zero-delay timer. The deferred start and each step of the fill animation stop if a
 * later call has changed the generation, so the fill follows only the latest percent. A separate
 * repeating timer counts numberPercent_ up to percent_, and draw reads the shown width through
 * fillRect.
 */
#include "common/widgets/LXGradientProcessView.h"

#include "common/helpers/ColorExtensions.h"
#include "platform/core/time/Timer.h"
#include "platform/ui/view/Animation.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/graphics/Image.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

LXGradientProcessView::LXGradientProcessView(const QRectF& frame, QWidget* parent) : kit::View(frame, parent)
{
    setBackgroundColor(Qt::white);
    // Five colour stops, one per location below; draw pairs the two lists index by index and
    // ignores extra entries in either.
    for (int i = 0; i < 5; ++i)
        colors_ << ColorExtensions::themeColor();
    locations_ = {0.1, 0.3, 0.5, 0.7, 1.0};
    numberMark()->setFrame(QRectF(0, 5, 60, 20));
    const double w = frame.width();
    const double h = frame.height();
    // The track starts at x 30 and is w - 30 wide, so it ends at the bar's right edge; a 330 by 60
    // frame gives (30, 45, 300, 10).
    track_ = QRectF(30, h - 15, w - 30, 10);
}

kit::Button* LXGradientProcessView::numberMark()
{
    // Built on first call; the constructor calls it, so the bubble exists from the start.
    if (!numberMark_) {
        auto* b = new kit::Button(kit::Button::Type::Custom);
        b->setTitleColor(ColorExtensions::colorWithHex(0xFF6347));
        b->setBackgroundImage(kit::Image::named(QStringLiteral("user_score_bubble")));
        b->setFont(kit::Font::system(13));
        b->setEnabled(false);
        addSubview(b);
        numberMark_ = b;
    }
    return numberMark_;
}

void LXGradientProcessView::setPercent(double percent, bool) { setPercent(percent); }

void LXGradientProcessView::setPercent(double percent)
{
    percent_ = percent;
    const double w = bounds().width();
    // The timer callback and the animation steps capture this number and do nothing once another
    // call has raised generation_.
    const quint64 generation = ++generation_;
    kit::Timer::singleShot(0, this, [this, percent, w, generation] {
        if (generation != generation_)
            return;
        // Example: w 330 and percent 50 give (330 - 30) x 50 / 100 = 150.
        fillTarget_ = (w - 30) * percent / 100;
        // Starts from the width shown now, so a new percent during an animation continues from
        // there instead of jumping back to 0.
        const double from = fillShown_;
        const double to = fillTarget_;
        kit::Animation::animateProgress(this, kDuration, 0, kit::Animation::Curve::EaseInOut,
                                        [this, from, to, generation](double t) {
                                            if (generation != generation_)
                                                return;
                                            fillShown_ = from + (to - from) * t;
                                            update();
                                        });
        kit::Animation::animate(kDuration, 0, kit::Animation::Curve::EaseInOut, [this, w, percent] {
            // Bubble x is (w - 60) x percent / 100, so at 100 its 60-wide frame ends at the bar's
            // right edge.
            numberMark()->setFrame(QRectF((w - 60) * percent / 100, 0, 60, 20));
        });
    });
    // The old counting timer is stopped before a new one starts, so only one timer counts at a
    // time.
    if (numberChangeTimer_)
        numberChangeTimer_->invalidate();
    numberChangeTimer_ = kit::Timer::repeating(0.1, this, [this] { changeNumber(); }, kit::RunLoopMode::Common);
}

void LXGradientProcessView::changeNumber()
{
    // A zero percent stops the counting at once.
    if (percent_ == 0) {
        if (numberChangeTimer_)
            numberChangeTimer_->invalidate();
        return;
    }
    // Steps of a thirtieth of percent_; percent 60 gives 2 per 0.1 s tick. setPercent does not
    // reset numberPercent_, so counting continues from its last value, and the first step past
    // percent_ clamps it and stops the timer.
    numberPercent_ += percent_ / 30;
    if (numberPercent_ > percent_) {
        numberPercent_ = percent_;
        if (numberChangeTimer_)
            numberChangeTimer_->invalidate();
    }
}

QRectF LXGradientProcessView::fillRect() const
{
    // The shown width is clamped between 0 and the track width.
    return QRectF(track_.left(), track_.top(), qBound(0.0, fillShown_, track_.width()), track_.height());
}

void LXGradientProcessView::draw(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath track;
    track.addRoundedRect(track_, 5, 5);
    painter.fillPath(track, ColorExtensions::colorWithHex(0xF5F5F5));
    const QRectF fill = fillRect();
    // At zero width there is nothing to fill.
    if (fill.width() <= 0)
        return;
    // The gradient spans the whole track, not the fill, so colours stay at fixed places and the
    // growing clip reveals more of them.
    QLinearGradient gradient(track_.topLeft(), track_.topRight());
    for (int i = 0; i < colors_.size() && i < locations_.size(); ++i)
        gradient.setColorAt(locations_[i], colors_[i]);
    painter.save();
    // Filling the rounded track path through a clip keeps the rounded left end on the fill.
    painter.setClipRect(fill);
    painter.fillPath(track, gradient);
    painter.restore();
}
