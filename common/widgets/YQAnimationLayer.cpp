/*
 * Animates the tracing of a text outline and two red curves that meet below it, then shows the
 * result. build makes the paths, places the outline and starts a linear progress from 0 to 1 over
 * kDuration. draw strokes the leading part of each path up to the progress, and a pen image
 * follows the outline's tracing point until the animation ends.
 */
#include "common/widgets/YQAnimationLayer.h"

#include "platform/ui/view/Animation.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// The part of a path from its start up to `fraction` of its length.
QPainterPath leading(const QPainterPath& path, double fraction)
{
    // Walks the flattened subpaths, taking whole segments until the length budget runs out and
    // cutting the last one in proportion. With total 200 and fraction 0.25 the budget is 50;
    // segments of 30 and 40 give the first whole and the second cut at 20 / 40.
    if (fraction >= 1.0)
        return path;
    QPainterPath out;
    const double total = path.length();
    // An empty path or a zero fraction gives an empty path.
    if (total <= 0 || fraction <= 0)
        return out;
    double left = total * fraction;
    for (const QPolygonF& poly : path.toSubpathPolygons()) {
        if (poly.isEmpty())
            continue;
        // Each subpath starts with a move, so gaps between letters are not drawn as lines.
        out.moveTo(poly.first());
        for (int i = 1; i < poly.size() && left > 0; ++i) {
            const QLineF seg(poly[i - 1], poly[i]);
            if (seg.length() <= left) {
                out.lineTo(poly[i]);
                left -= seg.length();
            } else {
                out.lineTo(seg.pointAt(left / seg.length()));
                left = 0;
            }
        }
        // Once the budget is spent, later subpaths are skipped.
        if (left <= 0)
            break;
    }
    return out;
}

} // namespace

YQAnimationLayer::YQAnimationLayer(const QRectF& rect, QWidget* parent) : kit::View(rect, parent)
{
    // The layer ignores touches.
    setUserInteractionEnabled(false);
}

YQAnimationLayer* YQAnimationLayer::createAnimationLayerWithString(const QString& text, const QRectF& rect,
                                                                  kit::View* view, const QFont& font,
                                                                  const QColor& strokeColor)
{
    // Made without a parent and added to the given view, which must not be null.
    auto* layer = new YQAnimationLayer(rect, nullptr);
    view->addSubview(layer);
    layer->build(text, font, strokeColor);
    return layer;
}

void YQAnimationLayer::build(const QString& text, const QFont& font, const QColor& strokeColor)
{
    stroke_ = strokeColor;
    const double w = bounds().width();
    const double h = bounds().height();
    QPainterPath outline;
    // addText puts the baseline at y 0, so glyphs sit mostly above it; draw shifts them by the
    // bounding box.
    outline.moveTo(0, 0);
    outline.addText(QPointF(0, 0), font, text);
    textPath_ = outline;
    // The outline, centred on the centre of (0, 0, w, h - 230).
    const QRectF box = outline.boundingRect();
    // The text is centred in the area above the bottom 230; w 320 and h 600 put the centre at
    // (160, 185).
    const QPointF centre(w / 2, (h - 230) / 2);
    pathFrame_ = QRectF(centre.x() - box.width() / 2, centre.y() - box.height() / 2, box.width(), box.height());
    pen_ = kit::Image::named(QStringLiteral("noun_project_347_2.png"));

    // r is a quarter of the smaller of w - 40 and h - 40; 320 by 600 gives min(70, 140) = 70.
    const double r = std::min((w - 40) / 4, (h - 40) / 4);
    QPainterPath left;
    // A circle of diameter 2r at x 20; the arc runs from its right end over the top to its left
    // end, then a curve goes from there to (w / 2, h - 120).
    left.arcMoveTo(QRectF(20, r / 2 - r, 2 * r, 2 * r), 0);
    left.arcTo(QRectF(20, r / 2 - r, 2 * r, 2 * r), 0, 180);
    left.quadTo(QPointF(20, 0.3 * h), QPointF(w / 2, h - 120));
    leftHeart_ = left;
    QPainterPath right;
    // The second circle sits right beside the first; its arc runs from the left end over the top
    // to the right end, then curves to the same lower point.
    right.arcMoveTo(QRectF(2 * r + 20, r / 2 - r, 2 * r, 2 * r), 180);
    right.arcTo(QRectF(2 * r + 20, r / 2 - r, 2 * r, 2 * r), 180, -180);
    right.quadTo(QPointF(w - 20, 0.3 * h), QPointF(w / 2, h - 120));
    rightHeart_ = right;

    kit::Animation::animateProgress(this, kDuration, 0, kit::Animation::Curve::Linear,
                                    [this](double t) {
                                        progress_ = t;
                                        update();
                                    },
                                    [this](bool) {
                                        // Completion sets the full path and hides the pen whether
                                        // or not the animation finished.
                                        progress_ = 1.0;
                                        penHidden_ = true;
                                        update();
                                    });
}

QPointF YQAnimationLayer::penPosition() const
{
    // With no text the pen stays at the frame's corner.
    if (textPath_.isEmpty())
        return pathFrame_.topLeft();
    const QPointF p = textPath_.pointAtPercent(std::clamp(progress_, 0.0, 1.0));
    // The point on the outline is shifted by the same offset as the translate in draw.
    return p - textPath_.boundingRect().topLeft() + pathFrame_.topLeft();
}

void YQAnimationLayer::draw(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.save();
    // Moves the outline's bounding box onto pathFrame_.
    p.translate(pathFrame_.topLeft() - textPath_.boundingRect().topLeft());
    QPen pen(stroke_, 1);
    pen.setJoinStyle(Qt::BevelJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(leading(textPath_, progress_));
    p.restore();
    QPen heart(Qt::red, 1);
    heart.setJoinStyle(Qt::RoundJoin);
    p.setPen(heart);
    p.drawPath(leading(leftHeart_, progress_));
    p.drawPath(leading(rightHeart_, progress_));
    // The pen image's top-left corner sits on the tracing point, at its own size.
    if (!penHidden_ && !pen_.isNull())
        pen_.draw(p, QRectF(penPosition(), pen_.size()));
}
