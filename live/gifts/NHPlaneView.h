#pragma once

#include "platform/ui/controls/AnimatedImageView.h"
#include "platform/core/time/Timer.h"
#include "live/gifts/NHGiftFlight.h"
#include "platform/core/time/TimePoint.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QSizeF>
#include <QStringList>

namespace kit {
class AnimatedImageView;
class ImageView;
class Timer;
}

// The propeller-plane gift effect: the plane, its propeller turning, flies
// at an even pace along a curve through a fixed point while it grows from
// half to one and a half times its size, and removes itself at the end; it
// can drop flower petals that drift to the bottom of the screen.
// NHPlaneViews and NHPlaneView differ only in the interface they load and
// the name of their flight.
class NHPlaneViewBase : public NHGiftFlightView {
    Q_OBJECT
public:
    static constexpr double kWidth = 232, kHeight = 92;
    static constexpr double kFlightDuration = 7.0;
    static constexpr double kPathTime = 4.0 / 0.6;

    kit::ImageView* planeWing() const { return planeWing_; }
    kit::AnimatedImageView* planeScrew() const { return planeScrew_; }
    QStringList curveControlAndEndPoints() const { return curveControlAndEndPoints_; }
    void setCurveControlAndEndPoints(const QStringList& points) { curveControlAndEndPoints_ = points; }
    // The name the flight runs under.
    QString flightKey() const { return flightKey_; }

    void setPoints();
    void setPlaneScrewImages(QObject* ignored = nullptr);
    void addAnimationsMoveToPoint(const QPointF& start, const QPointF& end);
    // Drops one petal.
    kit::ImageView* addAnimations();
    QList<kit::ImageView*> petals() const;

    QPointF positionAt(double elapsed) const;
    double scaleAt(double elapsed) const;

protected:
    NHPlaneViewBase(const QString& interfaceName, const QString& flightKey);

private:
    QPointer<kit::ImageView> planeWing_;
    QPointer<kit::AnimatedImageView> planeScrew_;
    QStringList curveControlAndEndPoints_;
    QString flightKey_;
    NHGiftPath path_;
    QList<QPointer<kit::ImageView>> petals_;
};

class NHPlaneViews : public NHPlaneViewBase {
    Q_OBJECT
public:
    static NHPlaneViews* loadPlaneViewWithPoint(const QPointF& point);

private:
    NHPlaneViews();
};

class NHPlaneView : public NHPlaneViewBase {
    Q_OBJECT
public:
    static NHPlaneView* loadPlaneViewWithPoint(const QPointF& point);

private:
    NHPlaneView();
};

// The fighter gift effect: the fighter with five spinning parts, giving off
// a stream of heart particles, flies to a fixed point, rests there and flies
// on to an end point, then removes itself.
class NHFighterView : public NHGiftFlightView {
    Q_OBJECT
public:
    static constexpr double kWidth = 240, kHeight = 262;
    static constexpr double kFlightDuration = 7.0 / 0.6;
    static constexpr double kTurnSeconds = 0.2;       // one turn of a part
    static constexpr double kEmitterDelay = 1.5;      // after the particles are installed
    static constexpr double kEmitterDuration = 8.0;

    static NHFighterView* loadFighterViewWithPoint(const QPointF& point);

    kit::ImageView* plane() const { return plane_; }
    QList<kit::ImageView*> spinningParts() const;

    QStringList curveControlAndEndPoints() const { return curveControlAndEndPoints_; }
    void setCurveControlAndEndPoints(const QStringList& points) { curveControlAndEndPoints_ = points; }
    bool removedOnCompletion() const { return removedOnCompletion_; }
    void setRemovedOnCompletion(bool removed) { removedOnCompletion_ = removed; }

    // The particles' values, read when addStarFlake runs.
    QImage grainImage() const { return grainImage_; }
    void setGrainImage(const QImage& image) { grainImage_ = image; }
    QPointF grainPosition() const { return grainPosition_; }
    void setGrainPosition(const QPointF& p) { grainPosition_ = p; }
    QSizeF grainSize() const { return grainSize_; }
    void setGrainSize(const QSizeF& s) { grainSize_ = s; }
    float grainBirthRate() const { return grainBirthRate_; }
    void setGrainBirthRate(float rate) { grainBirthRate_ = rate; }
    double grainLifetime() const { return grainLifetime_; }
    void setGrainLifetime(double seconds) { grainLifetime_ = seconds; }
    double grainVelocity() const { return grainVelocity_; }
    void setGrainVelocity(double v) { grainVelocity_ = v; }
    double grainVelocityRange() const { return grainVelocityRange_; }
    void setGrainVelocityRange(double v) { grainVelocityRange_ = v; }
    double grainSpeed() const { return grainSpeed_; }
    void setGrainSpeed(double v) { grainSpeed_ = v; }

    void setPoints();
    void setPlaneScrewImages(QObject* ignored = nullptr);
    // Installs one more particle emitter from the current grain values.
    void addStarFlake();
    int emitterCount() const { return int(emitters_.size()); }
    // Particles alive now.
    int particleCount() const;
    void addAnimationsMoveToPoint(const QPointF& start, const QPointF& end);
    QPointF positionAt(double elapsed) const;

private:
    NHFighterView();
    struct Emitter;
    void tick();

    QPointer<kit::ImageView> plane_, planeWing_, leftWing_, leftWing_s_, rightWing_s_, rightWing_;
    QStringList curveControlAndEndPoints_;
    bool removedOnCompletion_ = false;
    QImage grainImage_;
    QPointF grainPosition_;
    QSizeF grainSize_{20, 20};
    float grainBirthRate_ = 2;
    double grainLifetime_ = 60, grainVelocity_ = 10, grainVelocityRange_ = 0, grainSpeed_ = 2;
    NHGiftPath path_;
    QList<std::shared_ptr<Emitter>> emitters_;
    QPointer<kit::Timer> timer_;
    kit::TimePoint started_;
};
