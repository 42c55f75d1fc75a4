/*
 * Holds one raster Image, or a shared VectorImage whose drawn result arrives later through
 * whenReady. It paints that image clipped to the bounds, placed according to the content mode.
 * imageRect is a static function of mode, image size and bounds alone.
 */
#include "platform/ui/controls/ImageView.h"

#include "platform/ui/graphics/VectorImage.h"

#include <QPainter>

namespace kit {

ImageView::ImageView(QWidget* parent)
    : View(parent)
{
    // Takes no touches by default.
    setUserInteractionEnabled(false);
}

ImageView::ImageView(const Image& image, QWidget* parent)
    : ImageView(parent)
{
    image_ = image;
    // The frame starts at the origin with the image's own size.
    setFrame(QRectF(QPointF(0, 0), image.size()));
}

void ImageView::setImage(const Image& image)
{
    // Dropping vector_ makes the check in any pending whenReady callback fail, so a late result
    // cannot overwrite this image.
    vector_.reset();
    image_ = image;
    update();
}

void ImageView::setImage(std::shared_ptr<VectorImage> picture)
{
    // Clearing first empties the view until the picture is drawn. It also resets vector_ before
    // the new one is stored.
    setImage(Image());
    if (!picture)
        return;
    vector_ = std::move(picture);
    // The weak_ptr keeps the callback from holding the picture alive; only vector_ owns it.
    vector_->whenReady(this, [this, shown = std::weak_ptr<VectorImage>(vector_)](const Image& image) {
        // Only the picture still asked for.
        if (shown.lock() != vector_)
            return;
        image_ = image;
        update();
    });
}

void ImageView::setContentMode(ContentMode mode)
{
    mode_ = mode;
    update();
}

QRectF ImageView::imageRect(ContentMode mode, const QSizeF& s, const QRectF& b)
{
    // An empty image size gives a null rect, so the aspect modes never divide by zero.
    if (s.isEmpty())
        return {};
    switch (mode) {
    case ContentMode::ScaleToFill:
        return b;
    case ContentMode::AspectFit:
    case ContentMode::AspectFill: {
        double sx = b.width() / s.width(), sy = b.height() / s.height();
        // Example: a 200x100 image in 100x100 bounds gives sx 0.5 and sy 1. AspectFit uses 0.5,
        // giving 100x50 at y 25. AspectFill uses 1, giving 200x100 at x -50, and draw clips the
        // overflow.
        double k = mode == ContentMode::AspectFit ? std::min(sx, sy) : std::max(sx, sy);
        QSizeF d(s.width() * k, s.height() * k);
        return QRectF(b.center().x() - d.width() / 2, b.center().y() - d.height() / 2, d.width(), d.height());
    }
    case ContentMode::Center:
        return QRectF(b.center().x() - s.width() / 2, b.center().y() - s.height() / 2, s.width(), s.height());
    case ContentMode::Top:
        return QRectF(b.center().x() - s.width() / 2, b.top(), s.width(), s.height());
    case ContentMode::Bottom:
        return QRectF(b.center().x() - s.width() / 2, b.bottom() - s.height(), s.width(), s.height());
    case ContentMode::Left:
        return QRectF(b.left(), b.center().y() - s.height() / 2, s.width(), s.height());
    case ContentMode::Right:
        return QRectF(b.right() - s.width(), b.center().y() - s.height() / 2, s.width(), s.height());
    }
    return b;
}

QSizeF ImageView::sizeThatFits(const QSizeF&) const { return image_.size(); }

void ImageView::draw(QPainter& p)
{
    const Image& img = image_;
    if (img.isNull())
        return;
    // Stretchable images ignore the content mode and fill the bounds.
    QRectF target = img.isStretchable() ? bounds() : imageRect(mode_, img.size(), bounds());
    p.save();
    p.setClipRect(bounds(), Qt::IntersectClip);
    img.draw(p, target, tintColor());
    p.restore();
}

} // namespace kit
