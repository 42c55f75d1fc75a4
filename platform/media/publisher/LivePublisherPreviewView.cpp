/*
 * Shows the publisher's camera picture in a widget that takes its parent's whole rectangle.
 * Pictures arrive from any thread through the function frameSink returns; they go into a shared
 * Slot under its mutex, and at most one repaint request sits queued on the application object at a
 * time. The sink holds the Slot only weakly, so once the widget and its Slot are gone a call finds
 * nothing and returns. paintEvent copies the picture out under the lock and draws it scaled to
 * cover the view.
 */
#include "platform/media/publisher/LivePublisherPreviewView.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QPainter>
#include <QPointer>
#include <atomic>
#include <mutex>

namespace kit {

struct LivePublisherPreviewView::Slot {
    std::mutex mutex;
    QImage image;
    bool mirrored = false;
    std::atomic<bool> repaintQueued {false};
    QPointer<LivePublisherPreviewView> view; // read on the main thread only
};

LivePublisherPreviewView::LivePublisherPreviewView(QWidget* parent)
    : QWidget(parent)
    , slot_(std::make_shared<Slot>())
{
    slot_->view = this;
    setAttribute(Qt::WA_OpaquePaintEvent);
    followParent();
}

LivePublisherPreviewView::~LivePublisherPreviewView() = default;

std::function<void(const QImage&, bool)> LivePublisherPreviewView::frameSink() const
{
    std::weak_ptr<Slot> weak = slot_;
    return [weak](const QImage& image, bool mirrored) {
        auto slot = weak.lock();
        if (!slot)
            return;
        {
            std::lock_guard lock(slot->mutex);
            slot->image = image;
            slot->mirrored = mirrored;
        }
        // Only the first picture since the last repaint queues one; later ones just replace the
        // image, so a fast camera cannot flood the main thread.
        if (slot->repaintQueued.exchange(true))
            return;
        QMetaObject::invokeMethod(QCoreApplication::instance(), [weak] {
            auto s = weak.lock();
            if (!s)
                return;
            // Cleared before update(), so a picture arriving from now on queues another repaint.
            s->repaintQueued = false;
            if (s->view)
                s->view->update();
        }, Qt::QueuedConnection);
    };
}

QImage LivePublisherPreviewView::currentFrame() const
{
    std::lock_guard lock(slot_->mutex);
    return slot_->image;
}

bool LivePublisherPreviewView::isMirrored() const
{
    std::lock_guard lock(slot_->mutex);
    return slot_->mirrored;
}

bool LivePublisherPreviewView::event(QEvent* e)
{
    // The old parent's filter is removed before reparenting, so its resizes no longer move this
    // view.
    if (e->type() == QEvent::ParentAboutToChange && parentWidget())
        parentWidget()->removeEventFilter(this);
    if (e->type() == QEvent::ParentChange)
        followParent();
    return QWidget::event(e);
}

bool LivePublisherPreviewView::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == parentWidget() && e->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, e);
}

void LivePublisherPreviewView::followParent()
{
    if (QWidget* p = parentWidget()) {
        p->installEventFilter(this);
        setGeometry(p->rect());
    }
}

void LivePublisherPreviewView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QImage img;
    bool mirrored;
    {
        std::lock_guard lock(slot_->mutex);
        img = slot_->image;
        mirrored = slot_->mirrored;
    }
    if (img.isNull()) {
        p.fillRect(rect(), Qt::black);
        return;
    }
    // Cover the view, keeping the picture's aspect.
    const QSizeF target = QSizeF(img.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
    // Centred, so the overflow is cropped evenly; e.g. a 640×480 picture in a 400×400 view is
    // drawn about 533×400 at x ≈ -67.
    const QRectF r((width() - target.width()) / 2, (height() - target.height()) / 2, target.width(), target.height());
    if (mirrored) {
        // Flipped around the view's centre line, so the centred rectangle stays where it was.
        p.translate(width(), 0);
        p.scale(-1, 1);
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(r, img);
}

} // namespace kit
