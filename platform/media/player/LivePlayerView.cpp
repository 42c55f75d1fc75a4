/*
 * Paints the newest frame of a live player over black and keeps the view's size in step with its
 * parent. setFrame stores the picture and repaints only the old and new picture rectangles;
 * pictureRect places it through placePicture, from the frame's display aspect or, lacking one, its
 * pixel aspect. paintEvent fills the uncovered part black and copies the picture as it stands when
 * it already matches the device size, scaling it otherwise. shownSizeChanged goes out on a resize,
 * on a new content mode and, queued, when painting meets a new device pixel ratio, so the next
 * pictures can be made at the new size.
 */
#include "platform/media/player/LivePlayerView.h"

#include "platform/media/player/PicturePlacement.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <cmath>

namespace kit {

LivePlayerView::LivePlayerView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    watchParent();
}

LivePlayerView::~LivePlayerView() = default;

void LivePlayerView::setFrame(const QImage& frame, double displayAspect)
{
    // Taken before the new frame is stored: a picture of another aspect lands elsewhere, and both
    // the old and the new rectangle must be repainted.
    const QRect before = pictureRect().toAlignedRect();
    frame_ = frame;
    displayAspect_ = displayAspect;
    ++framesShown_;
    // Only where the picture was and is: the black around it stays, and so
    // does whatever lies over the view elsewhere.
    update(QRegion(before) + QRegion(pictureRect().toAlignedRect()));
}

void LivePlayerView::setContentMode(ContentMode mode)
{
    if (mode_ == mode)
        return;
    mode_ = mode;
    update();
    emit shownSizeChanged();
}

void LivePlayerView::setResizesWithParent(bool on)
{
    resizesWithParent_ = on;
    watchParent();
}

QRectF LivePlayerView::pictureRect() const
{
    if (frame_.isNull())
        return {};
    // Without a display aspect the pixel aspect is used; the max keeps the division away from a
    // zero height.
    const double aspect = displayAspect_ > 0 ? displayAspect_
                                             : double(frame_.width()) / std::max(1, frame_.height());
    return placePicture(QSizeF(size()), aspect, fills());
}

QSize LivePlayerView::shownSize() const
{
    // A view without area asks for no pictures; e.g. a 200×100 view at ratio 2 asks for 400×200.
    if (size().isEmpty())
        return {};
    return (QSizeF(size()) * devicePixelRatioF()).toSize();
}

void LivePlayerView::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    const QRectF picture = pictureRect().intersected(QRectF(rect()));
    // Black only where the picture leaves room.
    const QRegion around = QRegion(event->rect()) - QRegion(picture.toAlignedRect());
    for (const QRect& r : around)
        p.fillRect(r, Qt::black);
    if (frame_.isNull() || picture.isEmpty())
        return;
    const qreal dpr = devicePixelRatioF();
    if (dpr != paintedRatio_) {
        // Moved to a screen of another density: pictures are made for it
        // from the next one on.
        paintedRatio_ = dpr;
        // Queued, so its receivers run after the paint event instead of inside it.
        QMetaObject::invokeMethod(this, &LivePlayerView::shownSizeChanged, Qt::QueuedConnection);
    }
    const QSizeF device = picture.size() * dpr;
    // One device pixel of difference still counts as a match, so rounding of the placed rectangle
    // does not force a scaled draw.
    if (std::abs(device.width() - frame_.width()) <= 1 && std::abs(device.height() - frame_.height()) <= 1) {
        // Made at the size it is shown at: copied as it stands, onto whole
        // pixels.
        QImage shown = frame_;
        shown.setDevicePixelRatio(dpr);
        p.drawImage(picture.topLeft().toPoint(), shown);
        return;
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // In AspectFill the picture reaches outside the view, so it is clipped to the view while the
    // full rectangle is drawn to keep the crop centred.
    p.setClipRect(rect());
    p.drawImage(pictureRect(), frame_);
}

void LivePlayerView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    emit shownSizeChanged();
}

bool LivePlayerView::event(QEvent* event)
{
    if (event->type() == QEvent::ParentChange)
        watchParent();
    return QWidget::event(event);
}

void LivePlayerView::watchParent()
{
    // With resizing off nothing is watched, and the filter on an earlier parent is removed.
    QWidget* parent = resizesWithParent_ ? parentWidget() : nullptr;
    if (watched_ == parent)
        return;
    if (watched_)
        watched_->removeEventFilter(this);
    watched_ = parent;
    if (watched_) {
        parentSize_ = watched_->size();
        watched_->installEventFilter(this);
    }
}

bool LivePlayerView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == watched_ && event->type() == QEvent::Resize) {
        const QSize now = static_cast<QResizeEvent*>(event)->size();
        // The view grows or shrinks by the parent's change, so its margins stay; e.g. a parent
        // going from 800×600 to 1000×600 widens a 780×580 view to 980×580. A size below zero is
        // held at zero.
        const QSize delta = now - parentSize_;
        parentSize_ = now;
        if (!delta.isNull())
            resize((size() + delta).expandedTo(QSize(0, 0)));
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kit
