#include "live/room/LiveAnimationView.h"

#include "platform/core/system/Random.h"
#include "platform/ui/view/Animation.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// A whole number from 0 to n - 1; a fractional bound counts by its whole part.
double random(double n)
{
    if (n < 1)
        return 0;
    return double(kit::Random::uniform(quint32(n)));
}

} // namespace

QPointF LiveAnimationView::FlightPath::pointAt(double t) const
{
    t = std::clamp(t, 0.0, 1.0);
    const double u = 1 - t;
    return start * (u * u * u) + control1 * (3 * u * u * t) + control2 * (3 * u * t * t) + end * (t * t * t);
}

LiveAnimationView::LiveAnimationView(const QRectF& frame, kit::View* superView)
    : kit::View(frame)
    , borderColor_(Qt::white)
    , superView_(superView)
{
    const double r = random(255) / 255.0;
    const double g = random(255) / 255.0;
    const double b = random(255) / 255.0;
    fillColor_ = QColor::fromRgbF(float(r), float(g), float(b), 1.0f);
    setBackgroundColor(Qt::transparent);
    // The heart floats over the room; touches go on to what lies below.
    setUserInteractionEnabled(false);
}

QPointF LiveAnimationView::position() const
{
    return QPointF(frame().center().x(), frame().bottom());
}

void LiveAnimationView::setPosition(const QPointF& tip)
{
    const QSizeF s = frame().size();
    setFrame(QRectF(QPointF(tip.x() - s.width() / 2, tip.y() - s.height()), s));
}

QPainterPath LiveAnimationView::heartPath(double w, double h)
{
    const double r = std::floor((w - 4) / 4);
    const double mx = std::floor(w / 2);
    const double by = h - 2;
    const double t = std::floor(h / 3);

    QPainterPath path;
    path.moveTo(mx, by);
    path.quadTo(QPointF(2, t + r), QPointF(2, t));
    // The upper halves of two circles, left to right (y grows downward).
    path.arcTo(QRectF(2, t - r, 2 * r, 2 * r), 180, -180);
    path.arcTo(QRectF(2 * r + 2, t - r, 2 * r, 2 * r), 180, -180);
    path.quadTo(QPointF(4 * r + 2, t + r), QPointF(mx, by));
    path.closeSubpath();
    return path;
}

LiveAnimationView::FlightPath LiveAnimationView::makeFlightPath(const QPointF& tip, double w, double superHeight)
{
    const double hs = superHeight;
    const double s = 1 - 2 * random(2);
    QPointF end;
    end.setX(tip.x() + s * random(2 * w));
    end.setY(hs / 6 + random(hs * 0.25));
    const double d = s * (w / 2 + random(2 * w));
    const double k = std::max({end.y(), w, random(8 * w)});

    FlightPath p;
    p.start = tip;
    p.control1 = QPointF(tip.x() + d, hs - k);
    p.control2 = QPointF(tip.x() - 2 * d, k);
    p.end = end;
    p.duration = (hs > 0 ? end.y() / hs : 0) + 6;
    return p;
}

void LiveAnimationView::addAnimationView()
{
    if (animating_)
        return;
    animating_ = true;
    const double hs = superView_ ? superView_->frame().height() : 0;
    path_ = makeFlightPath(position(), frame().width(), hs);

    scale_ = 0;
    setAlpha(0);
    kit::Animation::animateProgress(
        this, kFadeDuration, 0, kit::Animation::Curve::Linear,
        [this](double progress) { step(progress * kFadeDuration); },
        [this](bool) {
            animating_ = false;
            setAlpha(0);
            removeFromSuperview();
            deleteLater();
        });
}

void LiveAnimationView::step(double elapsed)
{
    // The pop: a spring of 0.5 s (damping 0.6, initial velocity 0.8) from
    // nothing to full size, and alpha to 0.9.
    const double pop = elapsed >= kPopDuration
        ? 1.0
        : kit::Animation::curveValue(kit::Animation::Curve::Spring, elapsed / kPopDuration, 0.6, 0.8);
    // The fade: 6 s from the popped alpha to nothing, laid over the pop.
    const double fade = kit::Animation::curveValue(kit::Animation::Curve::EaseInOut, elapsed / kFadeDuration);
    scale_ = std::max(0.0, pop);
    setAlpha(std::clamp(kPoppedAlpha * (std::clamp(pop, 0.0, 1.0) - fade), 0.0, 1.0));
    // The flight along the curve, linear over its own (longer) duration.
    if (path_.duration > 0)
        setPosition(path_.pointAt(elapsed / path_.duration));
    update();
}

void LiveAnimationView::draw(QPainter& p)
{
    const double w = bounds().width();
    const double h = bounds().height();
    if (scale_ <= 0)
        return;
    p.setRenderHint(QPainter::Antialiasing);
    // Scaled about the bottom tip, the heart's place.
    p.translate(w / 2, h);
    p.scale(scale_, scale_);
    p.translate(-w / 2, -h);
    const QPainterPath path = heartPath(w, h);
    p.fillPath(path, fillColor_);
    QPen pen(borderColor_, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.strokePath(path, pen);
}

LiveAnimationView* LiveAnimationView::floatHeart(kit::View* view)
{
    auto* heart = new LiveAnimationView(QRectF(0, 0, 40, 40), view);
    heart->setPosition(QPointF(view->frame().width() / 1.2, view->frame().height() - 100));
    heart->addAnimationView();
    view->addSubview(heart);
    return heart;
}
