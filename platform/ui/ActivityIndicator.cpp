/*
 * A spinner of twelve spokes, square and sized by style (37 for WhiteLarge, else 20).
 * startAnimating shows it and advances a phase twelve times a second, redrawing each time;
 * stopAnimating ends that timer and hides the view only when hidesWhenStopped is set.
 */
#include "platform/ui/ActivityIndicator.h"

#include "platform/core/Timer.h"

#include <QPainter>
#include <cmath>

namespace kit {

ActivityIndicator::ActivityIndicator(Style style, QWidget* parent)
    : View(parent), style_(style), color_(style == Style::Gray ? QColor(Qt::gray) : QColor(Qt::white))
{
    setUserInteractionEnabled(false);
    const double side = style == Style::WhiteLarge ? 37 : 20;
    setFrame(QRectF(0, 0, side, side));
    // Starts hidden whatever hidesWhenStopped says; only startAnimating shows it.
    setViewHidden(true);
}

ActivityIndicator::~ActivityIndicator() = default;

void ActivityIndicator::setHidesWhenStopped(bool on)
{
    hidesWhenStopped_ = on;
    // While animating, the flag is only stored and takes effect at the next stop.
    if (!animating_)
        setViewHidden(on);
}

QSizeF ActivityIndicator::sizeThatFits(const QSizeF&) const
{
    const double side = style_ == Style::WhiteLarge ? 37 : 20;
    return QSizeF(side, side);
}

void ActivityIndicator::startAnimating()
{
    if (animating_)
        return;
    animating_ = true;
    setViewHidden(false);
    // Common mode: it keeps turning while the user scrolls.
    timer_ = Timer::repeating(1.0 / 12, this, [this] {
        phase_ = (phase_ + 1) % 12;
        update();
    }, RunLoopMode::Common);
}

void ActivityIndicator::stopAnimating()
{
    if (!animating_)
        return;
    animating_ = false;
    if (timer_)
        timer_->invalidate();
    timer_ = nullptr;
    if (hidesWhenStopped_)
        setViewHidden(true);
}

void ActivityIndicator::draw(QPainter& p)
{
    const QRectF b = bounds();
    const double radius = std::min(b.width(), b.height()) / 2;
    p.translate(b.center());
    QPen pen(color_);
    pen.setWidthF(radius * 0.18);
    pen.setCapStyle(Qt::RoundCap);
    for (int i = 0; i < 12; ++i) {
        // The spoke at the phase is the brightest; the ones behind it fade.
        const int age = (phase_ - i + 12) % 12;
        // Example: at phase 3, spoke 5 has age 10 and alpha 1 - 10/12 ≈ 0.17; spoke 4 has age 11,
        // and its 0.08 is raised to the 0.15 floor.
        QColor c = color_;
        c.setAlphaF(std::max(0.15, 1.0 - age / 12.0));
        pen.setColor(c);
        p.setPen(pen);
        // Spokes are 30 degrees apart; the 90 degree shift puts spoke 0 straight up, since y grows
        // downward.
        const double a = i * M_PI / 6 - M_PI / 2;
        p.drawLine(QPointF(std::cos(a), std::sin(a)) * radius * 0.45, QPointF(std::cos(a), std::sin(a)) * radius * 0.9);
    }
}

} // namespace kit
