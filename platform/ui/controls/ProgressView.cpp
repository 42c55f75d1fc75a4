/*
 * Draws a bar that fills from the left by the progress, over an optional track colour. Setting the
 * progress repaints only when the clamped value actually changes.
 */
#include "platform/ui/controls/ProgressView.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace kit {

ProgressView::ProgressView(QWidget* parent) : View(parent)
{
    setUserInteractionEnabled(false);
}

ProgressView::ProgressView(const QRectF& frame, QWidget* parent) : ProgressView(parent)
{
    setFrame(frame);
}

void ProgressView::setProgress(double progress)
{
    // NaN counts as 0 and anything else is clamped, so 1.5 stores 1 and -2 stores 0.
    const double p = std::isnan(progress) ? 0.0 : std::clamp(progress, 0.0, 1.0);
    if (p == progress_)
        return;
    progress_ = p;
    update();
}

// A default-constructed, invalid colour means none was set, and the view's tint colour is used.
QColor ProgressView::progressTintColor() const { return tint_.isValid() ? tint_ : tintColor(); }

void ProgressView::setProgressTintColor(const QColor& color)
{
    tint_ = color;
    update();
}

void ProgressView::draw(QPainter& p)
{
    if (track_.isValid())
        p.fillRect(bounds(), track_);
    if (progress_ > 0)
        p.fillRect(QRectF(0, 0, bounds().width() * progress_, bounds().height()), progressTintColor());
}

} // namespace kit
