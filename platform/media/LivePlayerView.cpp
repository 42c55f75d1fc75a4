/*
 * Shows the newest decoded picture in a black widget, scaled to fill or fit while keeping its
 * display aspect, and can follow its parent's size. setFrame and setContentMode only store state
 * and schedule a repaint; paintEvent asks pictureRect for the centered target rectangle each time.
 * watchParent moves an event filter to the current parent whenever parent-following is switched or
 * the parent changes, and eventFilter applies each parent size change as the same change to this
 * widget.
 */
#include "platform/media/LivePlayerView.h"

#include <QEvent>
#include <QPainter>
#include <QResizeEvent>

namespace kit {

LivePlayerView::LivePlayerView(QWidget* parent) : QWidget(parent)
{
    // Declaring the paint opaque holds because paintEvent fills every pixel black before drawing.
    setAttribute(Qt::WA_OpaquePaintEvent);
    watchParent();
}

LivePlayerView::~LivePlayerView() = default;

void LivePlayerView::setFrame(const QImage& frame, double displayAspect)
{
    frame_ = frame;
    displayAspect_ = displayAspect;
    ++framesShown_;
    update();
}

void LivePlayerView::setContentMode(ContentMode mode)
{
    mode_ = mode;
    update();
}

void LivePlayerView::setResizesWithParent(bool on)
{
    resizesWithParent_ = on;
    watchParent();
}

QRectF LivePlayerView::pictureRect() const
{
    const QRectF bounds(QPointF(0, 0), QSizeF(size()));
    if (frame_.isNull() || bounds.isEmpty())
        return {};
    // Without a display aspect the pixel aspect is used; max(1, ...) keeps a zero height from
    // dividing by zero. Example: bounds 400x300, aspect 16/9 gives w=400, h=225; AspectFit keeps
    // 400x225 at y=37.5, while fill finds h<300 and takes h=300, w≈533, overflowing the sides.
    double aspect = displayAspect_ > 0 ? displayAspect_
                                       : double(frame_.width()) / std::max(1, frame_.height());
    double w = bounds.width(), h = w / aspect;
    const bool fit = mode_ == ContentMode::AspectFit;
    if ((fit && h > bounds.height()) || (!fit && h < bounds.height())) {
        h = bounds.height();
        w = h * aspect;
    }
    return QRectF(bounds.center().x() - w / 2, bounds.center().y() - h / 2, w, h);
}

void LivePlayerView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (frame_.isNull())
        return;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The clip keeps the overflowing sides of a filled picture inside the widget.
    p.setClipRect(rect());
    p.drawImage(pictureRect(), frame_);
}

bool LivePlayerView::event(QEvent* event)
{
    if (event->type() == QEvent::ParentChange)
        watchParent();
    return QWidget::event(event);
}

void LivePlayerView::watchParent()
{
    // Null when following is off, so switching it off removes the filter from the old parent.
    QWidget* parent = resizesWithParent_ ? parentWidget() : nullptr;
    if (watched_ == parent)
        return;
    if (watched_)
        watched_->removeEventFilter(this);
    watched_ = parent;
    if (watched_) {
        // The starting size is recorded so the first resize event yields a change, not an absolute
        // size.
        parentSize_ = watched_->size();
        watched_->installEventFilter(this);
    }
}

bool LivePlayerView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == watched_ && event->type() == QEvent::Resize) {
        const QSize now = static_cast<QResizeEvent*>(event)->size();
        // Only the change is applied, so the view keeps its own offset from the parent: a parent
        // going from 800x600 to 900x600 widens the view by 100. expandedTo keeps the result from
        // going negative.
        const QSize delta = now - parentSize_;
        parentSize_ = now;
        if (!delta.isNull())
            resize((size() + delta).expandedTo(QSize(0, 0)));
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kit
