/*
 * Draws a row of equal-width tab slots, each with a tinted icon, an elided title and an optional
 * badge. It emits a tap when a press and its release land in the same slot. Items are held as
 * QPointers, so a deleted item leaves a null slot: drawing skips it, but it still takes its share
 * of the width. itemRect sets the geometry, and imageRect and titleRect are built from it. Colours
 * and icons depend on selected_, and the tinted icons are cached per slot and selection state in
 * icons_.
 */
#include "platform/ui/screens/TabBar.h"

#include "platform/ui/graphics/Font.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/view/TabBarItem.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

namespace kit {

TabBar::TabBar(QWidget* parent)
    : View(parent)
    , font_(Font::system(10))
{
    // Starts as wide as the main screen; TabBarController's layout later sets the real frame.
    setFrame(QRectF(0, 0, Screen::mainSize().width(), kHeight));
}

void TabBar::setItems(const QList<TabBarItem*>& items)
{
    // Disconnecting the old items stops their changes from repainting this bar.
    for (auto& i : items_)
        if (i)
            disconnect(i, nullptr, this, nullptr);
    items_.clear();
    for (TabBarItem* i : items) {
        items_.append(i);
        connect(i, &TabBarItem::changed, this, qOverload<>(&QWidget::update));
    }
    // A selection out of range falls back to the first item, or to -1 when there are no items; a
    // selection still in range is kept even if it now names a different item.
    if (selected_ >= items_.size())
        selected_ = items_.isEmpty() ? -1 : 0;
    update();
}

QList<TabBarItem*> TabBar::items() const
{
    QList<TabBarItem*> out;
    for (auto& i : items_)
        out.append(i);
    return out;
}

void TabBar::setSelectedIndex(int index)
{
    // There is no range check; an index with no item simply shows no slot as selected.
    selected_ = index;
    update();
}

void TabBar::setBarTintColor(const QColor& color)
{
    barTint_ = color;
    update();
}

QRectF TabBar::itemRect(int index) const
{
    if (items_.isEmpty())
        return {};
    // Example: 320 points over 4 items give 80-point slots, so item 2 spans x 160 to 240.
    double w = bounds().width() / items_.size();
    return QRectF(w * index, 0, w, bounds().height());
}

QRectF TabBar::imageRect(int index) const
{
    TabBarItem* item = index >= 0 && index < items_.size() ? items_.at(index).data() : nullptr;
    if (!item)
        return {};
    // The image is capped at 30 by 30 and centred in a 30-point box that starts 5 points from the
    // top, e.g. a 24-high image gets y 8.
    QSizeF s = (index == selected_ ? item->selectedImage() : item->image()).size().boundedTo(QSizeF(30, 30));
    QRectF r = itemRect(index);
    return QRectF(r.center().x() - s.width() / 2, 5 + (30 - s.height()) / 2, s.width(), s.height());
}

QRectF TabBar::titleRect(int index) const
{
    QRectF r = itemRect(index);
    QFontMetricsF fm(font_);
    // The title is one font line high and ends 3 points above the slot's bottom.
    return QRectF(r.left(), r.bottom() - 3 - fm.height(), r.width(), fm.height());
}

QColor TabBar::titleColorForItem(int index) const
{
    TabBarItem* item = index >= 0 && index < items_.size() ? items_.at(index).data() : nullptr;
    if (!item)
        return {};
    // An item's own colours come first; otherwise the selected title takes the tint and the others
    // take the unselected grey.
    if (index == selected_)
        return item->selectedTitleColor().isValid() ? item->selectedTitleColor() : tintColor();
    return item->titleColor().isValid() ? item->titleColor() : unselectedTint_;
}

QImage TabBar::imageForItem(int index) const
{
    TabBarItem* item = index >= 0 && index < items_.size() ? items_.at(index).data() : nullptr;
    if (!item)
        return {};
    bool selected = index == selected_;
    Image img = selected ? item->selectedImage() : item->image();
    return img.rendered(selected ? tintColor() : unselectedTint_, true);
}

QPixmap TabBar::iconForItem(int index, qreal devicePixelRatio) const
{
    TabBarItem* item = index >= 0 && index < items_.size() ? items_.at(index).data() : nullptr;
    if (!item)
        return {};
    const bool selected = index == selected_;
    const Image img = selected ? item->selectedImage() : item->image();
    if (img.isNull())
        return {};
    const QColor tint = selected ? tintColor() : unselectedTint_;
    // The pixel size is the image rect times the ratio, e.g. 30 by 30 at ratio 2 gives 60 by 60.
    const QSize pixels = (imageRect(index).size() * devicePixelRatio).toSize();
    if (pixels.isEmpty())
        return {};
    // Each index has two cache slots, e.g. item 3 uses key 6 unselected and 7 selected, so a
    // change of selection does not overwrite the other icon.
    Icon& icon = icons_[index * 2 + int(selected)];
    // The icon is rebuilt whenever the image, the tint or the pixel size differs from what was
    // cached.
    if (icon.pixmap.isNull() || icon.imageKey != img.image().cacheKey() || icon.tint != tint.rgba()
        || icon.pixels != pixels) {
        icon.imageKey = img.image().cacheKey();
        icon.tint = tint.rgba();
        icon.pixels = pixels;
        icon.pixmap = QPixmap::fromImage(
            img.rendered(tint, true).scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        // Setting the ratio makes the pixmap draw at its point size rather than its pixel size.
        icon.pixmap.setDevicePixelRatio(devicePixelRatio);
    }
    return icon.pixmap;
}

void TabBar::draw(QPainter& p)
{
    p.fillRect(bounds(), barTint_);
    // Draws a half-point dark line along the top edge.
    p.fillRect(QRectF(0, 0, bounds().width(), 0.5), QColor(0, 0, 0, 70));
    QFontMetricsF fm(font_);
    p.setFont(font_);
    for (int i = 0; i < items_.size(); ++i) {
        TabBarItem* item = items_.at(i);
        if (!item)
            continue;
        // A painter with no device falls back to ratio 1.
        const QPixmap icon = iconForItem(i, p.device() ? p.device()->devicePixelRatioF() : 1.0);
        if (!icon.isNull())
            p.drawPixmap(imageRect(i).topLeft(), icon);
        QRectF tr = titleRect(i);
        QString t = fm.elidedText(item->title(), Qt::ElideRight, tr.width());
        p.setPen(titleColorForItem(i));
        p.drawText(QPointF(tr.center().x() - fm.horizontalAdvance(t) / 2, tr.top() + fm.ascent()), t);
        if (!item->badgeValue().isEmpty()) {
            QRectF ir = imageRect(i);
            QFont bf = Font::system(13);
            QFontMetricsF bfm(bf);
            // The badge is at least 18 wide, so short text gets a round badge, and it grows with
            // the text plus 10 points of padding.
            double bw = std::max(18.0, bfm.horizontalAdvance(item->badgeValue()) + 10);
            // The badge overlaps the image's right edge by 6 points, 2 points from the top.
            QRectF br(ir.right() - 6, 2, bw, 18);
            p.setBrush(QColor(255, 59, 48));
            p.setPen(Qt::NoPen);
            p.setRenderHint(QPainter::Antialiasing);
            p.drawRoundedRect(br, 9, 9);
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setPen(Qt::white);
            p.setFont(bf);
            p.drawText(br, Qt::AlignCenter, item->badgeValue());
            // Restores the title font for the next item.
            p.setFont(font_);
        }
    }
}

int TabBar::indexAt(const QPointF& pt) const
{
    for (int i = 0; i < items_.size(); ++i)
        if (itemRect(i).contains(pt))
            return i;
    return -1;
}

void TabBar::mousePressEvent(QMouseEvent* e)
{
    e->accept();
    pressed_ = indexAt(e->position());
}

void TabBar::mouseReleaseEvent(QMouseEvent* e)
{
    e->accept();
    int i = indexAt(e->position());
    int was = pressed_;
    pressed_ = -1;
    // A tap counts only if the press and the release hit the same slot, so dragging off a slot
    // cancels it.
    if (i >= 0 && i == was)
        emit itemTapped(i);
}

} // namespace kit
