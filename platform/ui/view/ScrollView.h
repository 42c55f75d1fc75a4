#pragma once

#include "platform/ui/view/ScrollViewDelegate.h"
#include "platform/ui/view/View.h"
#include "platform/ui/view/WeakDelegate.h"
#include "platform/core/time/TimePoint.h"
#include "platform/core/time/Timer.h"

#include <QMarginsF>
#include <QPointer>
#include <deque>

namespace kit {

class Timer;

// A view that shows a part of its larger content and moves it under the
// finger (a mouse drag here) or the wheel.
//
// Subviews added through the scroll view go into its content view, which
// moves with the content offset. An offset set in code is kept as given,
// also beyond the content; a finger keeps within the content (rubber-banding
// past the edges when the view bounces) and lets go with a deceleration or,
// with paging, a snap to the nearest page, animated on the kit clock.
//
// While a finger drags the content or it decelerates, the kit clock is
// tracking, so timers of the default run-loop mode wait.
class ScrollView : public View {
    Q_OBJECT
public:
    explicit ScrollView(QWidget* parent = nullptr);
    explicit ScrollView(const QRectF& frame, QWidget* parent = nullptr);
    ~ScrollView() override;

    // The view that holds the content; its origin is minus the content offset.
    View* contentView() const { return content_; }
    void addSubview(QWidget* view);
    void insertSubview(QWidget* view, int index);
    // The content's subviews.
    QList<View*> subviews() const;

    QSizeF contentSize() const { return contentSize_; }
    void setContentSize(const QSizeF& size);
    QPointF contentOffset() const { return offset_; }
    void setContentOffset(const QPointF& offset, bool animated = false);
    QMarginsF contentInset() const { return inset_; }
    void setContentInset(const QMarginsF& inset);
    // The range a finger keeps the offset in (inset included).
    QPointF minimumContentOffset() const;
    QPointF maximumContentOffset() const;
    // The part of the content on screen, in content coordinates.
    QRectF visibleRect() const { return QRectF(offset_, frame().size()); }

    void setPagingEnabled(bool on) { paging_ = on; }
    bool bounces() const { return bounces_; }
    void setBounces(bool on) { bounces_ = on; }
    void setAlwaysBounceVertical(bool on) { bounceVertical_ = on; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool on) { scrollEnabled_ = on; }
    bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
    void setShowsHorizontalScrollIndicator(bool on);
    bool showsVerticalScrollIndicator() const { return showsVertical_; }
    void setShowsVerticalScrollIndicator(bool on);

    // Whether a finger that moved by `moved` since it went down would drag
    // the content (scrolling on, past the threshold along a direction the
    // content scrolls in).
    bool wouldDrag(const QPointF& moved) const;

    // A finger is down on the content / moving it / the content decelerates.
    bool isTracking() const { return touching_; }
    // Lets go of a touch that has not started a drag, so that no tap comes
    // of it (a recogniser has taken the touch over).
    void cancelTouch();
    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }
    // An animated offset (from code) is under way.
    bool isScrollAnimating() const { return animation_ != nullptr; }

    void setDelegate(ScrollViewDelegate* delegate) { delegate_.set(delegate); }
    ScrollViewDelegate* delegate() const { return delegate_.get(); }

    // How far a finger moves before the touch becomes a drag (and can no
    // longer end as a tap, whichever way it went).
    static constexpr double kDragThreshold = 5.0;

signals:
    void didScroll();
    void willBeginDragging();
    void didEndDragging(bool willDecelerate);
    void didEndDecelerating();
    void didEndScrollingAnimation();
    // A touch that went down and up without dragging (content coordinates).
    void didTap(const QPointF& contentPoint);

protected:
    void layoutSubviews() override;
    bool handlesTouches() const override { return true; }
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

    // Hooks for lists: the offset or the size changed (lay out what shows);
    // a touch went down or was cancelled by a drag; a tap without a drag
    // (content coordinates).
    virtual void contentChanged() {}
    virtual void touchDown(const QPointF& contentPoint) {}
    virtual void touchCancelled() {}
    virtual void tapped(const QPointF& contentPoint) {}

private:
    enum class Motion { Code, Deceleration };
    void applyOffset(const QPointF& offset);
    void startMotion(const QPointF& to, double duration, Motion motion);
    void stopMotion();
    // Stops a deceleration where it is and ends its state (no report).
    void interruptDeceleration();
    // A finger that stopped moving content lifted without dragging: the
    // content comes to rest on a page, or back within its range.
    void settle();
    void motionFrame();
    void beginDragging();
    void endDragging(const QPointF& velocity);
    QPointF pagedTarget(const QPointF& velocity) const;
    QPointF clamped(const QPointF& p) const;
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;
    void setClockTracking(bool on);
    void updateIndicators();
    QPointF velocity() const;

    View* content_ = nullptr;
    View* indicators_ = nullptr;
    QSizeF contentSize_;
    QPointF offset_;
    QMarginsF inset_;
    bool paging_ = false;
    bool bounces_ = true;
    bool bounceVertical_ = false;
    bool scrollEnabled_ = true;
    bool showsHorizontal_ = true;
    bool showsVertical_ = true;

    bool touching_ = false;
    bool travelled_ = false; // past the drag threshold, scrolling or not
    bool dragging_ = false;
    bool decelerating_ = false;
    bool holdsTracking_ = false;
    bool pressStoppedMotion_ = false;
    QPointF wheelStart_;
    QPointF pressPoint_;
    QPointF pressOffset_;
    std::deque<std::pair<TimePoint, QPointF>> samples_;

    QPointer<Timer> animation_;
    QPointer<Timer> wheelEnd_;
    Motion motion_ = Motion::Code;
    QPointF motionFrom_, motionTo_;
    TimePoint motionStart_;
    double motionDuration_ = 0;

    WeakDelegate<ScrollViewDelegate> delegate_;
};

} // namespace kit
