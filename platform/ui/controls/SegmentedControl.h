#pragma once

#include "platform/ui/controls/Control.h"

#include <QFont>
#include <QStringList>

namespace kit {

// A row of segments with titles, one of them selected, drawn in the tint
// colour: an outlined box split by lines, the selected segment filled. A
// touch that lifts inside a segment selects it and sends ValueChanged when
// the selection changed. Setting the selection in code sends nothing.
class SegmentedControl : public Control {
    Q_OBJECT
public:
    static constexpr int kNoSegment = -1;

    explicit SegmentedControl(const QStringList& items = {}, QWidget* parent = nullptr);

    int numberOfSegments() const { return int(items_.size()); }
    QString titleForSegment(int index) const { return items_.value(index); }

    // kNoSegment when none is selected; out-of-range values select none.
    int selectedSegmentIndex() const { return selected_; }
    void setSelectedSegmentIndex(int index);

    QFont font() const { return font_; }
    void setFont(const QFont& font);
    // The title colour of the selected segment; by default white on a dark
    // tint and black on a light one.
    QColor selectedTitleColor() const;
    void setSelectedTitleColor(const QColor& color);

    // The segment under a point of the control, or kNoSegment.
    int segmentAt(const QPointF& point) const;
    QRectF segmentRect(int index) const;

    // Each segment as wide as the widest title plus margins; 29 high.
    QSizeF sizeThatFits(const QSizeF& size) const override;
    static constexpr double kHeight = 29;
    static constexpr double kTitleMargin = 12;

protected:
    void draw(QPainter& painter) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QStringList items_;
    int selected_ = kNoSegment;
    int pressed_ = kNoSegment;
    QFont font_;
    QColor selectedTitle_;
};

} // namespace kit
