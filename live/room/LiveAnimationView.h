#pragma once

#include "platform/ui/view/View.h"

#include <QColor>
#include <QPainterPath>
#include <QPointer>

// One floating heart: a small heart of a random colour that pops up at its
// place, rises along a random curve through `superView` and fades away,
// removing itself (and going) when the fade ends 6 s after it started.
//
// The heart's place is its bottom tip: position() names the point where the
// tip sits, and the heart is drawn above it. Random numbers come from
// kit::Random, so a test that sets its source can foretell colour and curve.
// Any number of hearts may be in flight at once; each owns all its state.
class LiveAnimationView : public kit::View {
    Q_OBJECT
public:
    // The curve of the flight: one cubic Bézier curve from start to end.
    struct FlightPath {
        QPointF start, control1, control2, end;
        double duration = 0; // seconds the flight would take
        QPointF pointAt(double t) const;
    };

    static constexpr double kPopDuration = 0.5;
    static constexpr double kFadeDuration = 6.0;
    static constexpr double kPoppedAlpha = 0.9;

    LiveAnimationView(const QRectF& frame, kit::View* superView);

    // Floats one 40 x 40 heart up through `view` from near its lower right.
    static LiveAnimationView* floatHeart(kit::View* view);

    QColor borderColor() const { return borderColor_; }
    void setBorderColor(const QColor& c) { borderColor_ = c; update(); }
    QColor fillColor() const { return fillColor_; }
    void setFillColor(const QColor& c) { fillColor_ = c; update(); }
    kit::View* superView() const { return superView_; }
    void setSuperView(kit::View* v) { superView_ = v; }

    // The bottom tip, in the superview's coordinates.
    QPointF position() const;
    void setPosition(const QPointF& tip);

    // Starts the pop, the flight and the fade; the heart removes itself when
    // the fade ends.
    void addAnimationView();
    bool isAnimating() const { return animating_; }
    FlightPath flightPath() const { return path_; }
    // The heart's current scale (0 at the start of the pop, 1 once popped).
    double scale() const { return scale_; }

    // The heart's outline for a w x h box.
    static QPainterPath heartPath(double w, double h);
    // The flight from `tip` for a heart of width w rising through a view of
    // height superHeight, drawing its random numbers in their fixed order.
    static FlightPath makeFlightPath(const QPointF& tip, double w, double superHeight);

protected:
    void draw(QPainter& painter) override;

private:
    void step(double elapsed);

    QColor borderColor_;
    QColor fillColor_;
    QPointer<kit::View> superView_;
    FlightPath path_;
    double scale_ = 1.0;
    bool animating_ = false;
};
