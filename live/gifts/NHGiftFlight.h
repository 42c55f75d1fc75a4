#pragma once

#include "platform/ui/controls/ImageView.h"
#include "platform/ui/view/View.h"

#include <QList>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

namespace kit {
class ImageView;
}

// The curve a gift effect flies along: from a start point through quadratic
// segments, each written as a rectangle string "{{x, y}, {w, h}}" whose
// origin is the segment's control point and whose size fields are its end
// point, then a last segment to the end point (its own control point).
struct NHGiftPath {
    QPointF start;
    QList<std::pair<QPointF, QPointF>> segments; // control, end

    static NHGiftPath build(const QPointF& start, const QStringList& curveControlAndEndPoints, const QPointF& end);
    // The point at t (0-1): linear gives every segment an equal share of the
    // time; paced moves at an even speed along the whole length.
    QPointF pointAt(double t, bool paced = false) const;

    // The rectangle strings, as written and read by the curve point lists.
    static QString stringFromRect(const QRectF& rect);
    static QRectF rectFromString(const QString& text);
};

// A gift effect view: its picture parts are laid out on a base size (the
// view's own interface) and follow the view's size, so the effect can grow
// and shrink with all its parts. One drive at a time runs on the kit clock,
// bound to the view; when it stops, animationDidStop is called.
class NHGiftFlightView : public kit::View {
    Q_OBJECT
public:
    explicit NHGiftFlightView(const QSizeF& baseSize, QWidget* parent = nullptr);

    QSizeF baseSize() const { return baseSize_; }
    // Places the view's centre and its scale against the base size.
    void place(const QPointF& center, double scale);
    double scale() const { return scale_; }

    // Stops the running drive where it stands (the stop callback follows).
    void removeAllAnimations();
    bool isDriving() const { return driver_ != nullptr; }

    // Called when a drive ends, finished or not; removes the view.
    virtual void animationDidStop(bool finished);

protected:
    // A picture part at a frame of the base size.
    kit::ImageView* addPart(kit::ImageView* part, const QRectF& baseFrame);
    void layoutSubviews() override;
    // Runs a drive of the given length: step gets the elapsed seconds.
    void drive(double duration, std::function<void(double elapsed)> step);

private:
    QSizeF baseSize_;
    double scale_ = 1;
    QList<std::pair<QPointer<kit::View>, QRectF>> parts_;
    QPointer<QObject> driver_;
};
