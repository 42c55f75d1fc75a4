/*
 * Draws twelve spokes around the centre, each fading by its distance behind the current step. A
 * repeating timer advances step_ every twelfth of a second and repaints. Starting shows the view,
 * stopping hides it, and the destructor stops the timer.
 */
#include "platform/ui/controls/ActivityIndicatorView.h"

#include "platform/core/time/Timer.h"

#include <QPainter>
#include <QtMath>

namespace kit {

ActivityIndicatorView::ActivityIndicatorView(Style style, QWidget* parent)
    : View(parent)
    , style_(style)
    , color_(style == Style::Gray ? QColor(128, 128, 128) : QColor(255, 255, 255))
{
    setUserInteractionEnabled(false);
    // The large style is 37 points square, the others 20.
    double s = style == Style::WhiteLarge ? 37 : 20;
    setFrame(QRectF(0, 0, s, s));
    // Hidden until startAnimating.
    setViewHidden(true);
}

ActivityIndicatorView::~ActivityIndicatorView() { stopAnimating(); }

void ActivityIndicatorView::startAnimating()
{
    // Starting again while running keeps the running timer.
    if (timer_)
        return;
    setViewHidden(false);
    // Registered in the common run-loop mode, so the wheel keeps turning while other modes run.
    timer_ = Timer::repeating(1.0 / 12.0, this, [this] {
        step_ = (step_ + 1) % 12;
        update();
    }, RunLoopMode::Common);
}

void ActivityIndicatorView::stopAnimating()
{
    if (timer_) {
        timer_->invalidate();
        // The timer is invalidated and then deleted later, not at once.
        timer_->deleteLater();
        timer_ = nullptr;
    }
    setViewHidden(true);
}

void ActivityIndicatorView::setColor(const QColor& c)
{
    color_ = c;
    update();
}

QSizeF ActivityIndicatorView::sizeThatFits(const QSizeF&) const
{
    double s = style_ == Style::WhiteLarge ? 37 : 20;
    return QSizeF(s, s);
}

void ActivityIndicatorView::draw(QPainter& p)
{
    QPointF c = bounds().center();
    double r = std::min(bounds().width(), bounds().height()) / 2;
    double w = std::max(2.0, r / 5);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 12; ++i) {
        // Age is how many steps a spoke lies behind the current one: at step 3, spoke 1 has age 2
        // and alpha 1 - 2/14 ≈ 0.86, and spoke 4 has age 11 and alpha ≈ 0.21.
        double age = (step_ - i + 12) % 12;
        QColor col = color_;
        col.setAlphaF(float(1.0 - age / 14.0));
        p.setPen(QPen(col, w, Qt::SolidLine, Qt::RoundCap));
        // Spoke 0 points straight up and each next one is 30 degrees clockwise.
        double a = qDegreesToRadians(i * 30.0 - 90);
        // Spokes run from 45% of the radius out to the edge, less half the pen width so the round
        // caps stay inside.
        p.drawLine(c + QPointF(std::cos(a), std::sin(a)) * (r * 0.45),
                   c + QPointF(std::cos(a), std::sin(a)) * (r - w / 2));
    }
}

} // namespace kit
