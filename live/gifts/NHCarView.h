#pragma once

#include "platform/ui/controls/AnimatedImageView.h"
#include "live/gifts/NHGiftFlight.h"

#include <QList>
#include <QPointer>
#include <QStringList>

namespace kit {
class AnimatedImageView;
class ImageView;
}

// The sports-car gift effect: a car whose two wheels spin drives along a
// curve to the middle of the screen, rests, drives on to an end point while
// it grows, and removes itself when the drive is over. NHCarViews and
// NHCarView behave alike; they differ only in the interface they load.
//
// Use: load, change the tuning values if wanted, add to a superview, then
// addAnimationsMoveToPoint once (start and end are centre positions in the
// superview). A view plays one drive in its life; later calls only record.
class NHCarViewBase : public NHGiftFlightView {
    Q_OBJECT
public:
    static constexpr double kWidth = 166, kHeight = 70;
    static constexpr double kGroupDuration = 7.0;

    kit::ImageView* carBackImage() const { return carBackImage_; }
    kit::ImageView* light() const { return light_; }
    kit::AnimatedImageView* afterWheel() const { return afterWheel_; }
    kit::AnimatedImageView* beforeWheel() const { return beforeWheel_; }

    // Every drive asked for; only the first plays.
    struct Drive {
        QPointF start, end;
    };
    const QList<Drive>& animations() const { return animations_; }

    QStringList curveControlAndEndPoints() const { return curveControlAndEndPoints_; }
    void setCurveControlAndEndPoints(const QStringList& points) { curveControlAndEndPoints_ = points; }
    bool removedOnCompletion() const { return removedOnCompletion_; }
    void setRemovedOnCompletion(bool removed) { removedOnCompletion_ = removed; }
    double scaleFromValue() const { return scaleFromValue_; }
    void setScaleFromValue(double v) { scaleFromValue_ = v; }
    double scaleToValue() const { return scaleToValue_; }
    void setScaleToValue(double v) { scaleToValue_ = v; }
    double positionDuration() const { return positionDuration_; }
    void setPositionDuration(double v) { positionDuration_ = v; }
    double positionSpeed() const { return positionSpeed_; }
    void setPositionSpeed(double v) { positionSpeed_ = v; }
    double scaleDuration() const { return scaleDuration_; }
    void setScaleDuration(double v) { scaleDuration_ = v; }
    double beginScaleTime() const { return beginScaleTime_; }
    void setBeginScaleTime(double v) { beginScaleTime_ = v; }

    void setPoints();
    void setPlaneScrewImages(QObject* ignored = nullptr);
    void addAnimationsMoveToPoint(const QPointF& start, const QPointF& end);

    // Where the drive puts the car's centre and its scale, elapsed seconds
    // after it began (the values the drive shows).
    QPointF positionAt(double elapsed) const;
    double scaleAt(double elapsed) const;

    void animationDidStop(bool finished) override;

protected:
    explicit NHCarViewBase(QWidget* parent = nullptr);
    // Builds the parts of the named interface.
    void loadInterface(const QString& name);

private:
    QPointer<kit::ImageView> carBackImage_, light_;
    QPointer<kit::AnimatedImageView> afterWheel_, beforeWheel_;
    QList<Drive> animations_;
    NHGiftPath path_;
    QStringList curveControlAndEndPoints_;
    bool removedOnCompletion_ = false;
    double scaleFromValue_ = 0.7, scaleToValue_ = 2.0;
    double positionDuration_ = 4.0, positionSpeed_ = 0.7;
    double scaleDuration_ = 1.2, beginScaleTime_ = 0;
    // The tuning as it stood when the drive began.
    double driveScaleFrom_ = 0.7, driveScaleTo_ = 2.0, drivePositionTime_ = 4.0 / 0.7, driveScaleDuration_ = 1.2,
           driveBeginScale_ = 0;
};

class NHCarViews : public NHCarViewBase {
    Q_OBJECT
public:
    // A new car at the origin point, wheels spinning.
    static NHCarViews* loadCarViewWithPoint(const QPointF& point);
    NHCarViews* loadCarViewWithNib(const QPointF& point);

private:
    NHCarViews() = default;
};

class NHCarView : public NHCarViewBase {
    Q_OBJECT
public:
    static NHCarView* loadCarViewWithPoint(const QPointF& point);
    NHCarView* loadCarViewWithNib(const QPointF& point);

private:
    NHCarView() = default;
};
