/*
 * Draws equal-width segments across the bounds and turns a press and release on the same segment
 * into a selection. The press records the segment under the pointer. The release selects only when
 * it lands on that same segment while the control is enabled, and sends ValueChanged only if the
 * selection moved.
 */
#include "platform/ui/controls/SegmentedControl.h"

#include "platform/ui/graphics/Font.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace kit {

SegmentedControl::SegmentedControl(const QStringList& items, QWidget* parent)
    : Control(parent), items_(items), font_(Font::system(13))
{
    // Sizes itself once from the items and the initial font; later font changes do not resize it.
    setSize(sizeThatFits({}));
}

void SegmentedControl::setSelectedSegmentIndex(int index)
{
    selected_ = index >= 0 && index < items_.size() ? index : kNoSegment;
    update();
}

void SegmentedControl::setFont(const QFont& font)
{
    font_ = font;
    update();
}

QColor SegmentedControl::selectedTitleColor() const
{
    if (selectedTitle_.isValid())
        return selectedTitle_;
    // Without a set colour, a tint with lightness above 0.6 gets black titles and any darker tint
    // gets white.
    return tintColor().lightnessF() > 0.6 ? QColor(0, 0, 0) : QColor(255, 255, 255);
}

void SegmentedControl::setSelectedTitleColor(const QColor& color)
{
    selectedTitle_ = color;
    update();
}

QRectF SegmentedControl::segmentRect(int index) const
{
    if (index < 0 || index >= items_.size())
        return {};
    // Segments share the width evenly whatever their titles: 300 wide with 3 items gives 100 each.
    const double w = bounds().width() / items_.size();
    return QRectF(index * w, 0, w, bounds().height());
}

int SegmentedControl::segmentAt(const QPointF& p) const
{
    if (items_.isEmpty() || !bounds().contains(p))
        return kNoSegment;
    // A point on the right edge, x = width, divides out to the item count, so it is clamped to the
    // last segment.
    return std::clamp(int(p.x() / (bounds().width() / items_.size())), 0, int(items_.size()) - 1);
}

QSizeF SegmentedControl::sizeThatFits(const QSizeF&) const
{
    QFontMetricsF fm(font_);
    double widest = 0;
    for (const QString& t : items_)
        widest = std::max(widest, fm.horizontalAdvance(t));
    // A widest title of 40 with 12 on each side and 3 items gives ceil(64 * 3) = 192 wide; the
    // height is always kHeight.
    return QSizeF(std::ceil((widest + 2 * kTitleMargin) * items_.size()), kHeight);
}

void SegmentedControl::mousePressEvent(QMouseEvent* e)
{
    pressed_ = segmentAt(e->position());
    Control::mousePressEvent(e);
}

void SegmentedControl::mouseReleaseEvent(QMouseEvent* e)
{
    const int at = segmentAt(e->position());
    // Lifting on another segment, outside the control, or while it is disabled chooses nothing.
    const bool chosen = isEnabled() && at != kNoSegment && at == pressed_;
    pressed_ = kNoSegment;
    Control::mouseReleaseEvent(e);
    // Lifting on the segment that is already selected sends nothing.
    if (chosen && at != selected_) {
        setSelectedSegmentIndex(at);
        sendActions(ValueChanged);
    }
}

void SegmentedControl::draw(QPainter& p)
{
    const QColor tint = isEnabled() ? tintColor() : QColor(170, 170, 170);
    // Inset by half a point so the 1-point outline falls on whole pixels.
    const QRectF box = bounds().adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(box, 4, 4);
    p.setRenderHint(QPainter::Antialiasing);
    if (selected_ != kNoSegment) {
        p.save();
        // The fill is clipped to the rounded outline so the end segments keep their corners.
        p.setClipPath(outline);
        p.fillRect(segmentRect(selected_), tint);
        p.restore();
    }
    p.setPen(QPen(tint, 1));
    p.drawPath(outline);
    for (int i = 1; i < items_.size(); ++i) {
        // Each divider is rounded to a whole point and moved half a point over, so the 1-point
        // line covers one pixel column.
        const double x = std::round(segmentRect(i).left()) + 0.5;
        p.drawLine(QPointF(x, box.top()), QPointF(x, box.bottom()));
    }
    p.setFont(font_);
    for (int i = 0; i < items_.size(); ++i) {
        p.setPen(i == selected_ ? selectedTitleColor() : tint);
        p.drawText(segmentRect(i), Qt::AlignCenter | Qt::TextSingleLine, items_[i]);
    }
}

} // namespace kit
