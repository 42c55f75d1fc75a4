#pragma once

#include "platform/ui/graphics/Image.h"
#include "platform/ui/view/View.h"

#include <QColor>
#include <QFont>
#include <QPainterPath>

// Writes a text as a stroked outline while a pen picture travels along the
// letters, and draws a red heart beside it, all in 5 seconds on the kit
// clock; the pen goes when its path ends, outline and heart stay. No
// screen uses it.
class YQAnimationLayer : public kit::View {
    Q_OBJECT
public:
    static constexpr double kDuration = 5.0;

    // Makes one in `view` over `rect` and starts it.
    static YQAnimationLayer* createAnimationLayerWithString(const QString& text, const QRectF& rect, kit::View* view,
                                                            const QFont& font, const QColor& strokeColor);

    QPainterPath leftHeart() const { return leftHeart_; }
    QPainterPath rightHeart() const { return rightHeart_; }
    // Where the text path is drawn: the bounding box of the outline centred
    // in (0, 0, width, height - 230).
    QRectF pathLayerFrame() const { return pathFrame_; }
    double strokeEnd() const { return progress_; }
    bool isPenHidden() const { return penHidden_; }
    QPointF penPosition() const;

protected:
    void draw(QPainter& painter) override;

private:
    YQAnimationLayer(const QRectF& rect, QWidget* parent);
    void build(const QString& text, const QFont& font, const QColor& strokeColor);

    QPainterPath textPath_;
    QPainterPath leftHeart_;
    QPainterPath rightHeart_;
    QRectF pathFrame_;
    QColor stroke_;
    kit::Image pen_;
    double progress_ = 0;
    bool penHidden_ = false;
};
