/*
 * Builds and runs the sports-car effect on top of NHGiftFlightView. The factories load the parts
 * at base size, set the frame with the point as top-left, apply the default tuning and start the
 * wheels. addAnimationsMoveToPoint then copies the tuning, builds the curve once and gives drive a
 * step that places the car by positionAt and scaleAt. When the 7-second drive ends, the base class
 * removes and deletes the view.
 */
#include "live/gifts/NHCarView.h"

#include "platform/ui/controls/AnimatedImageView.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/graphics/Screen.h"

#include <QDebug>
#include <algorithm>

namespace {

const QString kBundle = QStringLiteral("resource.bundle");

QList<kit::Image> sequence(const QString& prefix)
{
    QList<kit::Image> images;
    for (int i = 1; i <= 3; ++i)
        images.append(kit::Image::named(QStringLiteral("%1%2").arg(prefix).arg(i), kBundle));
    return images;
}

void spin(kit::AnimatedImageView* wheel, const QString& prefix)
{
    // A wheel that was never loaded or is already deleted is skipped.
    if (!wheel)
        return;
    wheel->setAnimationImages(sequence(prefix));
    wheel->setAnimationDuration(0.05);
    wheel->setAnimationRepeatCount(0);
    wheel->startAnimating();
}

} // namespace

NHCarViewBase::NHCarViewBase(QWidget* parent)
    : NHGiftFlightView(QSizeF(kWidth, kHeight), parent)
{
}

void NHCarViewBase::loadInterface(const QString& name)
{
    // Both interfaces lay the car out alike; "NHCarView" has its light a
    // little lower.
    carBackImage_ = addPart(new kit::ImageView(kit::Image::named(QStringLiteral("nh_car_body"), kBundle)),
                            QRectF(0, 0, kWidth, kHeight));
    light_ = addPart(new kit::ImageView(kit::Image::named(QStringLiteral("nh_car_light"), kBundle)),
                     QRectF(146, name == QLatin1String("NHCarView") ? 32 : 30, 18, 10));
    // addPart is typed for ImageView, so each animated wheel is cast back. The cast holds because
    // addPart returns the part it was given.
    afterWheel_ = static_cast<kit::AnimatedImageView*>(addPart(new kit::AnimatedImageView, QRectF(28, 40, 26, 26)));
    beforeWheel_ = static_cast<kit::AnimatedImageView*>(addPart(new kit::AnimatedImageView, QRectF(116, 40, 26, 26)));
}

void NHCarViewBase::setPoints()
{
    // These overwrite any tuning set earlier, so custom values must be set after loading.
    scaleDuration_ = 1.2;
    positionDuration_ = 4.0;
    positionSpeed_ = 0.7;
    beginScaleTime_ = 0;
    scaleToValue_ = double(2.0f);
    scaleFromValue_ = double(0.7f);
    // All five curve strings are the same rect, with both control and end at (w/2, 300). The first
    // segment curves the car to that point and the next four hold it there. With six segments
    // sharing the default 4 / 0.7 ≈ 5.71 s, each takes about 0.95 s, so the car rests about 3.8 s
    // before the straight last segment to the end point.
    const double w = kit::Screen::mainSize().width();
    const QString p = NHGiftPath::stringFromRect(QRectF(w / 2, 300, w / 2, 300));
    curveControlAndEndPoints_ = QStringList{p, p, p, p, p};
}

void NHCarViewBase::setPlaneScrewImages(QObject*)
{
    spin(afterWheel_, QStringLiteral("porche-f"));
    spin(beforeWheel_, QStringLiteral("porche-b"));
}

void NHCarViewBase::addAnimationsMoveToPoint(const QPointF& start, const QPointF& end)
{
    if (!animations_.isEmpty()) {
        // Only recorded: a car plays one drive in its life.
        qDebug() << "添加动画";
        animations_.append({start, end});
        return;
    }
    qDebug().noquote() << QStringLiteral("第一次动画%1").arg(animations_.size());
    animations_.append({start, end});
    path_ = NHGiftPath::build(start, curveControlAndEndPoints_, end);
    // The tuning is copied at the start, so setters called during the drive do not change it.
    driveScaleFrom_ = scaleFromValue_;
    driveScaleTo_ = scaleToValue_;
    // A speed of zero or below falls back to 1, giving a 4-second position time; the default 0.7
    // gives about 5.71 s.
    const double speed = float(positionSpeed_) > 0 ? double(float(positionSpeed_)) : 1.0;
    drivePositionTime_ = positionDuration_ / speed;
    driveScaleDuration_ = scaleDuration_;
    driveBeginScale_ = beginScaleTime_;
    // Placed before the first tick, so the car never shows at its load frame.
    place(positionAt(0), scaleAt(0));
    // The 7-second kGroupDuration outlasts the 5.71-second default path, so the car stays at the
    // end point for the rest of the drive before the stop removes it.
    drive(kGroupDuration, [this](double elapsed) { place(positionAt(elapsed), scaleAt(elapsed)); });
}

QPointF NHCarViewBase::positionAt(double elapsed) const
{
    // A zero or negative position time puts the car at the end at once. The path is read with
    // equal time per segment, not at an even pace.
    const double t = drivePositionTime_ > 0 ? elapsed / drivePositionTime_ : 1;
    return path_.pointAt(std::clamp(t, 0.0, 1.0));
}

double NHCarViewBase::scaleAt(double elapsed) const
{
    if (elapsed < driveBeginScale_)
        return 1.0; // the scale has not begun: the car's own size
    // With the defaults, the scale runs from 0.7 at 0 s to 2.0 at 1.2 s (1.35 at 0.6 s) and then
    // holds at 2.0. A zero duration jumps straight to the end value.
    const double t = driveScaleDuration_ > 0 ? (elapsed - driveBeginScale_) / driveScaleDuration_ : 1;
    return driveScaleFrom_ + (driveScaleTo_ - driveScaleFrom_) * std::clamp(t, 0.0, 1.0);
}

void NHCarViewBase::animationDidStop(bool finished)
{
    // The base removes and deletes the view, so nothing after this may use it.
    NHGiftFlightView::animationDidStop(finished);
    qDebug() << "删除动画";
}

NHCarViews* NHCarViews::loadCarViewWithPoint(const QPointF& point)
{
    auto* v = new NHCarViews;
    v->loadInterface(QStringLiteral("NHCarViews"));
    // The point is the frame's top-left at base size, whereas the drive later places the car by
    // its centre.
    v->setFrame(QRectF(point, QSizeF(kWidth, kHeight)));
    v->setPoints();
    v->setPlaneScrewImages(nullptr);
    return v;
}

// Does the same as loadCarViewWithPoint, although it is an instance member.
NHCarViews* NHCarViews::loadCarViewWithNib(const QPointF& point) { return loadCarViewWithPoint(point); }

NHCarView* NHCarView::loadCarViewWithPoint(const QPointF& point)
{
    auto* v = new NHCarView;
    v->loadInterface(QStringLiteral("NHCarView"));
    v->setFrame(QRectF(point, QSizeF(kWidth, kHeight)));
    v->setPoints();
    v->setPlaneScrewImages(nullptr);
    return v;
}

NHCarView* NHCarView::loadCarViewWithNib(const QPointF& point) { return loadCarViewWithPoint(point); }
