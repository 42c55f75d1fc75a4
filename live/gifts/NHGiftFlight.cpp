/*
 * Provides the curve math and the view base for gift effects. NHGiftPath turns a start point,
 * rectangle strings and an end point into chained quadratic Bézier segments. It samples them
 * either with equal time per segment or by arc length. NHGiftFlightView keeps its picture parts
 * scaled with its frame, places itself by centre and scale, and runs one progress animation at a
 * time through a child driver object. Only the current driver's completion reaches
 * animationDidStop, which removes and deletes the view.
 */
#include "live/gifts/NHGiftFlight.h"

#include "platform/core/time/Guard.h"
#include "platform/ui/view/Animation.h"
#include "platform/ui/controls/ImageView.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {

QPointF quad(const QPointF& a, const QPointF& c, const QPointF& b, double t)
{
    // This is the quadratic Bézier: it gives a at t 0 and b at t 1, and is pulled toward c in
    // between.
    const double u = 1 - t;
    return u * u * a + 2 * u * t * c + t * t * b;
}

} // namespace

NHGiftPath NHGiftPath::build(const QPointF& start, const QStringList& points, const QPointF& end)
{
    NHGiftPath p;
    p.start = start;
    for (const QString& s : points) {
        const QRectF r = rectFromString(s);
        // The origin becomes the control point and the size fields the end point. For example,
        // "{{10, 20}, {30, 40}}" has its control at (10, 20) and ends at (30, 40).
        p.segments.append({r.topLeft(), QPointF(r.width(), r.height())});
    }
    // The last segment's control equals its end, so it runs straight from the previous end.
    p.segments.append({end, end});
    return p;
}

QPointF NHGiftPath::pointAt(double t, bool paced) const
{
    if (segments.isEmpty())
        return start;
    t = std::clamp(t, 0.0, 1.0);
    const int n = int(segments.size());
    if (!paced) {
        // With 6 segments, t 0.5 gives x 3, which is segment 3 at local 0 (the end of segment 2).
        // t 1 gives x 6, which is clamped to segment 5 at local 1, the end point.
        const double x = t * n;
        const int i = std::min(n - 1, int(x));
        const QPointF from = i == 0 ? start : segments[i - 1].second;
        return quad(from, segments[i].first, segments[i].second, x - i);
    }
    // Even pace: walk the sampled length.
    constexpr int kSamples = 32;
    // The samples are the start plus 32 points per segment. A path of zero length returns its last
    // point.
    QList<QPointF> pts{start};
    QPointF from = start;
    for (const auto& [control, to] : segments) {
        for (int k = 1; k <= kSamples; ++k)
            pts.append(quad(from, control, to, double(k) / kSamples));
        from = to;
    }
    QList<double> acc{0};
    for (int i = 1; i < pts.size(); ++i)
        acc.append(acc.last() + std::hypot(pts[i].x() - pts[i - 1].x(), pts[i].y() - pts[i - 1].y()));
    const double total = acc.last();
    if (total <= 0)
        return pts.last();
    const double want = t * total;
    // lower_bound finds the first sample at or past the wanted length. j is kept at least 1 so j-1
    // stays valid at t 0, and the point within that sample step is interpolated linearly.
    const auto it = std::lower_bound(acc.begin(), acc.end(), want);
    const int j = std::max<int>(1, int(it - acc.begin()));
    if (j >= pts.size())
        return pts.last();
    const double seg = acc[j] - acc[j - 1];
    const double f = seg > 0 ? (want - acc[j - 1]) / seg : 0;
    return pts[j - 1] + f * (pts[j] - pts[j - 1]);
}

QString NHGiftPath::stringFromRect(const QRectF& r)
{
    // Twelve significant digits let rectFromString read back the same numbers.
    auto num = [](double v) { return QString::number(v, 'g', 12); };
    return QStringLiteral("{{%1, %2}, {%3, %4}}").arg(num(r.x()), num(r.y()), num(r.width()), num(r.height()));
}

QRectF NHGiftPath::rectFromString(const QString& text)
{
    // Four numbers in order; anything unreadable counts as 0.
    static const QRegularExpression number(QStringLiteral("[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?"));
    // Missing numbers stay 0 and any beyond four are ignored. "{{187.5, 300}, {187.5, 300}}" gives
    // x 187.5, y 300, width 187.5 and height 300.
    double v[4] = {0, 0, 0, 0};
    int i = 0;
    for (auto it = number.globalMatch(text); it.hasNext() && i < 4; ++i)
        v[i] = it.next().captured(0).toDouble();
    return QRectF(v[0], v[1], v[2], v[3]);
}

NHGiftFlightView::NHGiftFlightView(const QSizeF& baseSize, QWidget* parent)
    : kit::View(parent)
    , baseSize_(baseSize)
{
    setBackgroundColor(Qt::transparent);
    // The effect takes no touches of its own.
    setUserInteractionEnabled(false);
}

void NHGiftFlightView::place(const QPointF& center, double scale)
{
    scale_ = scale;
    const QSizeF s(baseSize_.width() * scale, baseSize_.height() * scale);
    // For example, a base of 166 by 70 at scale 2, centred on (100, 100), gives a 332 by 140 frame
    // at (-66, 30).
    setFrame(QRectF(center.x() - s.width() / 2, center.y() - s.height() / 2, s.width(), s.height()));
}

kit::ImageView* NHGiftFlightView::addPart(kit::ImageView* part, const QRectF& baseFrame)
{
    part->setBackgroundColor(Qt::transparent);
    addSubview(part);
    parts_.append({part, baseFrame});
    // Laying out now sizes a part added after the frame is set at once.
    layoutSubviews();
    return part;
}

void NHGiftFlightView::layoutSubviews()
{
    // One factor taken from the width scales every part on both axes, which keeps the base
    // proportions. A zero base width leaves the parts at base size.
    const double k = baseSize_.width() > 0 ? frame().width() / baseSize_.width() : 1;
    for (const auto& [part, base] : parts_)
        if (part)
            part->setFrame(QRectF(base.x() * k, base.y() * k, base.width() * k, base.height() * k));
}

void NHGiftFlightView::drive(double duration, std::function<void(double)> step)
{
    // The driver is a child of the view and the animation is bound to it. Deleting the driver
    // stops the progress, and deleting the view drops both.
    auto* driver = new QObject(this);
    driver_ = driver;
    kit::Animation::animateProgress(
        driver, duration, 0, kit::Animation::Curve::Linear, [step, duration](double p) { step(p * duration); },
        kit::guard(this, [this, driver](bool finished) {
            // A completion from a driver that is no longer current, because it was replaced or
            // already stopped, is ignored.
            if (driver_ != driver)
                return;
            driver_ = nullptr;
            driver->deleteLater();
            animationDidStop(finished);
        }));
}

void NHGiftFlightView::removeAllAnimations()
{
    if (!driver_)
        return;
    QObject* d = driver_;
    // driver_ is cleared before the delete, so the animation's own completion, if it still fires,
    // fails the driver check above. The stop is then reported here as unfinished.
    driver_ = nullptr;
    delete d; // its progress stops with it
    animationDidStop(false);
}

void NHGiftFlightView::animationDidStop(bool)
{
    // A driver still set here means the method was called directly, so the driver is deleted to
    // stop the progress before the view goes.
    if (driver_) {
        QObject* d = driver_;
        driver_ = nullptr;
        delete d;
    }
    removeFromSuperview();
    // deleteLater is used because this can run inside the animation's completion callback.
    deleteLater();
}
