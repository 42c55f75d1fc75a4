/*
 * Scrolls a content view inside a clipping frame. The offset moves by mouse drag, by wheel or from
 * code, and every change goes through applyOffset, which lays out the content and indicators and
 * then reports didScroll to listeners and the delegate. A drag samples the pointer to estimate a
 * velocity. On release, endDragging picks a target (a fling, a bounce back into range, or a page)
 * and animates it with a 60 Hz repeating timer on the kit clock. A file-wide counter keeps the
 * clock tracking while any scroll view drags or decelerates. Subclasses get hooks for touch down,
 * cancel, tap and content changes.
 */
#include "platform/ui/view/ScrollView.h"

#include "platform/core/time/Clock.h"
#include "platform/core/time/Timer.h"
#include "platform/ui/view/Animation.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace kit {

namespace {

// Scroll views that hold the clock in tracking mode; the clock tracks while any does.
int trackingHolders = 0;

constexpr double kFrameInterval = 1.0 / 60.0;
constexpr double kCodeAnimationDuration = 0.3;
constexpr double kPageSnapDuration = 0.3;
constexpr double kBounceBackDuration = 0.4;
// Speed (points per second) above which a lifted finger flings the content
// or turns the page.
constexpr double kFlingSpeed = 50.0;
constexpr double kPageFlingSpeed = 300.0;
// Share of the speed a deceleration carries on (0.998 per millisecond).
constexpr double kDecelerationReach = 0.998 / (1.0 - 0.998) / 1000.0;

// Both curves map 0 to 0 and 1 to 1. easeOut starts at slope 2, so a motion of distance d over a
// duration T begins at 2d/T, and endDragging relies on this to match the finger's speed.
double easeOut(double t) { return 1.0 - (1.0 - t) * (1.0 - t); }
// The curve is symmetric: 0.25 maps to 0.125, and 0.75 maps to 0.875.
double easeInOut(double t) { return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2; }

// Thin bars along the right and bottom edges while the content moves.
class ScrollIndicators : public View {
public:
    explicit ScrollIndicators(ScrollView* owner) : View(owner), owner_(owner)
    {
        // Clicks pass through the bars to the scroll view beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void draw(QPainter& p) override
    {
        const QSizeF box = bounds().size();
        const QSizeF content = owner_->contentSize();
        const QPointF offset = owner_->contentOffset();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 90));
        if (owner_->showsVerticalScrollIndicator() && content.height() > box.height()) {
            // The bar's length is the visible share of the track, at least 20 points. For example,
            // a 400-point view over 1600 points of content gets a 100-point bar that travels over
            // 300 points.
            const double length = std::max(20.0, box.height() * box.height() / content.height());
            const double room = box.height() - length;
            // The position is clamped, so while the content rubber-bands past an end the bar stays
            // pinned there.
            const double t = std::clamp(offset.y() / (content.height() - box.height()), 0.0, 1.0);
            p.drawRoundedRect(QRectF(box.width() - 4.5, t * room, 2.5, length), 1.25, 1.25);
        }
        if (owner_->showsHorizontalScrollIndicator() && content.width() > box.width()) {
            const double length = std::max(20.0, box.width() * box.width() / content.width());
            const double room = box.width() - length;
            const double t = std::clamp(offset.x() / (content.width() - box.width()), 0.0, 1.0);
            p.drawRoundedRect(QRectF(t * room, box.height() - 4.5, length, 2.5), 1.25, 1.25);
        }
    }

private:
    ScrollView* owner_;
};

} // namespace

ScrollView::ScrollView(QWidget* parent)
    : View(parent)
{
    setClipsToBounds(true);
    content_ = new View(this);
    indicators_ = new ScrollIndicators(this);
    // The indicators start hidden; updateIndicators shows them only while something moves.
    indicators_->setViewHidden(true);
    // The first layout gives the content view and the indicators frames before any content size is
    // set.
    layoutSubviews();
}

ScrollView::ScrollView(const QRectF& frame, QWidget* parent)
    : ScrollView(parent)
{
    setFrame(frame);
}

ScrollView::~ScrollView()
{
    // Gives back this view's share of clock tracking, so a view destroyed mid-drag does not leave
    // the clock tracking.
    setClockTracking(false);
}

void ScrollView::addSubview(QWidget* view) { content_->addSubview(view); }
void ScrollView::insertSubview(QWidget* view, int index) { content_->insertSubview(view, index); }
QList<View*> ScrollView::subviews() const { return content_->subviews(); }

void ScrollView::setContentSize(const QSizeF& size)
{
    // An unchanged size returns early, without a relayout or a contentChanged call.
    if (size == contentSize_)
        return;
    contentSize_ = size;
    layoutSubviews();
}

void ScrollView::setContentInset(const QMarginsF& inset)
{
    inset_ = inset;
    layoutSubviews();
}

void ScrollView::setShowsHorizontalScrollIndicator(bool on)
{
    showsHorizontal_ = on;
    indicators_->update();
}

void ScrollView::setShowsVerticalScrollIndicator(bool on)
{
    showsVertical_ = on;
    indicators_->update();
}

// The inset lets the offset go below zero; for example, a top inset of 40 allows y down to -40.
QPointF ScrollView::minimumContentOffset() const { return QPointF(-inset_.left(), -inset_.top()); }

QPointF ScrollView::maximumContentOffset() const
{
    const QSizeF box = frame().size();
    const QPointF min = minimumContentOffset();
    // The maximum is never below the minimum, so content smaller than the frame collapses the
    // range to one offset. For example, 1000 points of content with a 20-point bottom inset in a
    // 600-point view gives a maximum y of 420.
    return QPointF(std::max(min.x(), contentSize_.width() + inset_.right() - box.width()),
                   std::max(min.y(), contentSize_.height() + inset_.bottom() - box.height()));
}

QPointF ScrollView::clamped(const QPointF& p) const
{
    const QPointF lo = minimumContentOffset(), hi = maximumContentOffset();
    return QPointF(std::clamp(p.x(), lo.x(), hi.x()), std::clamp(p.y(), lo.y(), hi.y()));
}

bool ScrollView::canScrollHorizontally() const
{
    return contentSize_.width() + inset_.left() + inset_.right() > frame().width();
}

bool ScrollView::canScrollVertically() const
{
    // Always-bounce lets even short content drag and rubber-band vertically; the horizontal axis
    // has no such switch.
    return bounceVertical_ || contentSize_.height() + inset_.top() + inset_.bottom() > frame().height();
}

void ScrollView::layoutSubviews()
{
    // For example, 300 points of content in a 600-point frame at offset y 100 gives a content
    // height of max(300, 700, 600) = 700.
    const QSizeF box = frame().size();
    // The content view spans the content and whatever part of the view lies
    // beyond it at the current offset, so nothing shown is clipped away.
    const QRectF contentFrame(-offset_.x(), -offset_.y(),
                              std::max({contentSize_.width(), offset_.x() + box.width(), box.width()}),
                              std::max({contentSize_.height(), offset_.y() + box.height(), box.height()}));
    Animation::performWithoutAnimation([&] {
        content_->setFrame(contentFrame);
        indicators_->setFrame(QRectF(QPointF(0, 0), box));
    });
    // Raised after every layout, so the bars stay above the content view and any other direct
    // child.
    indicators_->raise();
    contentChanged();
    updateIndicators();
}

void ScrollView::applyOffset(const QPointF& offset)
{
    // An unchanged offset returns early, so listeners never get a scroll report for the same place
    // twice.
    if (offset == offset_)
        return;
    offset_ = offset;
    layoutSubviews();
    emit didScroll();
    if (auto* d = delegate())
        d->scrollViewDidScroll(this);
}

void ScrollView::setContentOffset(const QPointF& offset, bool animated)
{
    // An offset from code takes over from a deceleration: it ends here, and
    // with it the tracking it held.
    interruptDeceleration();
    if (!animated) {
        // Moved under a dragging finger (a pager wrapping round): the
        // finger goes on dragging from the new offset.
        if (dragging_ && touching_)
            pressOffset_ += offset - offset_;
        // This also stops a code animation in flight, so it cannot pull the offset back
        // afterwards.
        stopMotion();
        applyOffset(offset);
        return;
    }
    startMotion(offset, kCodeAnimationDuration, Motion::Code);
}

// Animated motion on the kit clock (common mode, so it runs while tracking).

void ScrollView::startMotion(const QPointF& to, double duration, Motion motion)
{
    stopMotion();
    motion_ = motion;
    motionFrom_ = offset_;
    motionTo_ = to;
    motionStart_ = Clock::now();
    // The duration is at least one frame, so a zero duration cannot divide by zero in motionFrame
    // and still finishes on the first tick.
    motionDuration_ = std::max(duration, kFrameInterval);
    animation_ = Timer::repeating(kFrameInterval, this, [this] { motionFrame(); }, RunLoopMode::Common);
    // Shows the indicators, since animation_ is now set.
    updateIndicators();
}

void ScrollView::stopMotion()
{
    if (animation_)
        animation_->invalidate();
    // Cleared so that isScrollAnimating and updateIndicators see no motion.
    animation_ = nullptr;
}

void ScrollView::interruptDeceleration()
{
    if (!decelerating_)
        return;
    stopMotion();
    decelerating_ = false;
    // Tracking stays on while a finger still holds it.
    if (!touching_ && !dragging_)
        setClockTracking(false);
    updateIndicators();
}

void ScrollView::settle()
{
    // With paging, a zero velocity rounds to the nearest page; without it, an offset outside the
    // range springs back into it.
    const QPointF target = paging_ ? pagedTarget(QPointF()) : clamped(offset_);
    if (target == offset_) {
        setClockTracking(false);
        updateIndicators();
        return;
    }
    decelerating_ = true;
    // The delegate may delete this view; the guarded pointer detects that, and nothing touches the
    // view afterwards.
    QPointer<ScrollView> self = this;
    if (auto* d = delegate())
        d->scrollViewWillBeginDecelerating(this);
    if (!self)
        return;
    startMotion(target, paging_ ? kPageSnapDuration : kBounceBackDuration, Motion::Deceleration);
}

void ScrollView::motionFrame()
{
    // Progress comes from the clock, not from a frame count, so a late frame catches up. For
    // example, 0.15 s into a 0.3 s motion gives t = 0.5.
    const double t = std::clamp((Clock::now() - motionStart_) / motionDuration_, 0.0, 1.0);
    const double eased = motion_ == Motion::Code ? easeInOut(t) : easeOut(t);
    // The last frame lands exactly on the target, free of rounding error.
    const QPointF at = t >= 1.0 ? motionTo_ : motionFrom_ + (motionTo_ - motionFrom_) * eased;
    // Copied before applyOffset, because listeners may start a new motion that changes motion_.
    const Motion motion = motion_;
    // Stopped before the offset is applied, so listeners of the final scroll already see no
    // animation running.
    if (t >= 1.0)
        stopMotion();
    QPointer<ScrollView> self = this;
    applyOffset(at);
    if (!self || t < 1.0)
        return;
    if (motion == Motion::Deceleration) {
        decelerating_ = false;
        setClockTracking(false);
        updateIndicators();
        emit didEndDecelerating();
        if (auto* d = delegate())
            d->scrollViewDidEndDecelerating(this);
    } else {
        updateIndicators();
        emit didEndScrollingAnimation();
        if (auto* d = delegate())
            d->scrollViewDidEndScrollingAnimation(this);
    }
}

// Dragging.

void ScrollView::setClockTracking(bool on)
{
    if (on == holdsTracking_)
        return;
    holdsTracking_ = on;
    // Counts holders across all scroll views. Only the first holder on and the last holder off
    // switch the clock, and holdsTracking_ keeps one view from counting twice.
    trackingHolders += on ? 1 : -1;
    if (on && trackingHolders == 1)
        Clock::setTracking(true);
    else if (!on && trackingHolders == 0)
        Clock::setTracking(false);
}

void ScrollView::updateIndicators()
{
    const bool moving = dragging_ || decelerating_ || animation_;
    indicators_->setViewHidden(!moving);
    if (moving)
        indicators_->update();
}

void ScrollView::beginDragging()
{
    dragging_ = true;
    setClockTracking(true);
    // A drag ends any tap the subclass was following since touch down.
    touchCancelled();
    updateIndicators();
    emit willBeginDragging();
    if (auto* d = delegate())
        d->scrollViewWillBeginDragging(this);
}

QPointF ScrollView::velocity() const
{
    if (samples_.size() < 2)
        return {};
    const auto& [t1, p1] = samples_.back();
    // The oldest sample of the last tenth of a second.
    auto it = std::find_if(samples_.begin(), samples_.end(),
                           [t1 = t1](const auto& s) { return t1 - s.first <= 0.1; });
    // A recent sample with the same time as the last one gives no speed, which avoids dividing by
    // zero.
    if (it == samples_.end() || it->first >= t1)
        return {};
    return (p1 - it->second) / (t1 - it->first);
}

QPointF ScrollView::pagedTarget(const QPointF& v) const
{
    const QSizeF page = frame().size();
    auto axis = [](double offset, double size, double speed, double lo, double hi) {
        if (size <= 0)
            return offset;
        // The position in pages; for example, offset 450 with 300-point pages is 1.5.
        const double current = offset / size;
        double target = std::round(current);
        // A fast flick forward rounds up and a fast flick back rounds down, so 1.2 goes to page 2
        // or page 1. The epsilon keeps an exact page such as 2.0 where it is.
        if (speed > kPageFlingSpeed)
            target = std::ceil(current - 1e-9);
        else if (speed < -kPageFlingSpeed)
            target = std::floor(current + 1e-9);
        // The upper bound is the last whole page within the maximum, and never below the minimum.
        // For example, a maximum of 700 with 300-point pages allows up to 600.
        return std::clamp(target * size, lo, std::max(lo, std::floor(hi / size + 1e-9) * size));
    };
    const QPointF lo = minimumContentOffset(), hi = maximumContentOffset();
    return QPointF(axis(offset_.x(), page.width(), v.x(), lo.x(), hi.x()),
                   axis(offset_.y(), page.height(), v.y(), lo.y(), hi.y()));
}

void ScrollView::endDragging(const QPointF& v)
{
    dragging_ = false;
    QPointF target;
    double duration = kPageSnapDuration;
    if (paging_) {
        target = pagedTarget(v);
    } else {
        // Below 50 points per second, the content only comes back into range.
        const bool fling = std::hypot(v.x(), v.y()) > kFlingSpeed;
        // For example, v = (0, 2000) from offset y 100 aims at 100 + 998 = 1098 before clamping.
        target = clamped(fling ? offset_ + v * kDecelerationReach : offset_);
        if (fling) {
            // An ease-out that starts at the finger's speed.
            const double distance = std::hypot(target.x() - offset_.x(), target.y() - offset_.y());
            const double speed = std::hypot(v.x(), v.y());
            // Twice the distance over the speed makes easeOut start at the finger's speed. For
            // example, 998 points at 2000 per second takes about 1 s; the result is kept between
            // 0.2 and 2.5 s.
            duration = std::clamp(2.0 * distance / speed, 0.2, 2.5);
        } else {
            duration = kBounceBackDuration;
        }
    }
    // Decided before the listeners run, and reported to them as it stands.
    const bool willDecelerate = target != offset_;
    QPointer<ScrollView> self = this;
    emit didEndDragging(willDecelerate);
    if (auto* d = delegate())
        d->scrollViewDidEndDragging(this, willDecelerate);
    if (!self)
        return;
    // Listeners may have changed the insets (a refresh header holding itself in view).
    if (!paging_ && target == clamped(target) && std::hypot(v.x(), v.y()) <= kFlingSpeed)
        target = clamped(offset_);
    else if (!paging_)
        target = clamped(target);
    if (willDecelerate && target == offset_ && !animation_) {
        // Nothing is left to move after all.
        setClockTracking(false);
        updateIndicators();
        return;
    }
    if (!willDecelerate) {
        setClockTracking(false);
        updateIndicators();
        return;
    }
    decelerating_ = true;
    if (auto* d = delegate())
        d->scrollViewWillBeginDecelerating(this);
    if (!self)
        return;
    startMotion(target, duration, Motion::Deceleration);
}

void ScrollView::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        // Ignored, so other buttons reach the parent.
        e->ignore();
        return;
    }
    e->accept();
    // A finger on moving content stops it where it is; lifted without a
    // drag, it lets the content come to rest (on a page when paging).
    pressStoppedMotion_ = decelerating_;
    if (decelerating_) {
        stopMotion();
        decelerating_ = false;
    }
    touching_ = true;
    travelled_ = false;
    pressPoint_ = e->position();
    pressOffset_ = offset_;
    samples_.clear();
    samples_.emplace_back(Clock::now(), pressPoint_);
    // The content view sits at minus the offset, so adding the offset gives content coordinates.
    touchDown(pressPoint_ + offset_);
}

bool ScrollView::wouldDrag(const QPointF& moved) const
{
    // Movement counts only along axes that scroll; for example, a vertical list ignores a 30-point
    // sideways move.
    const double along = std::max(canScrollHorizontally() ? std::abs(moved.x()) : 0.0,
                                  canScrollVertically() ? std::abs(moved.y()) : 0.0);
    return scrollEnabled_ && along > kDragThreshold;
}

void ScrollView::mouseMoveEvent(QMouseEvent* e)
{
    if (!touching_) {
        e->ignore();
        return;
    }
    e->accept();
    const QPointF point = e->position();
    samples_.emplace_back(Clock::now(), point);
    // The sample queue is capped at 32 entries; the velocity needs only the last tenth of a
    // second.
    while (samples_.size() > 32)
        samples_.pop_front();
    const bool horizontal = canScrollHorizontally(), vertical = canScrollVertically();
    if (!dragging_) {
        const QPointF moved = point - pressPoint_;
        if (!wouldDrag(moved)) {
            // Past the threshold across the scrolling direction, the touch is
            // a drag that moves nothing: no tap comes of it.
            if (std::hypot(moved.x(), moved.y()) > kDragThreshold && !travelled_) {
                // Set once, so touchCancelled runs only once per touch.
                travelled_ = true;
                touchCancelled();
            }
            return;
        }
        // The content follows from the moment the finger passed the threshold.
        pressPoint_ += moved / std::hypot(moved.x(), moved.y()) * kDragThreshold;
        pressOffset_ = offset_;
        stopMotion();
        // The rest of the drag is ours, wherever the content under the
        // finger goes meanwhile (a pager moves its pages between slots).
        if (!QWidget::mouseGrabber())
            grabMouse();
        beginDragging();
    }
    const QPointF lo = minimumContentOffset(), hi = maximumContentOffset();
    auto follow = [this](double start, double moved, double low, double high) {
        double to = start - moved;
        if (to < low)
            to = bounces_ ? low - (low - to) / 2 : low;
        else if (to > high)
            to = bounces_ ? high + (to - high) / 2 : high;
        return to;
    };
    const QPointF moved = point - pressPoint_;
    QPointF to = offset_;
    // An axis that cannot scroll keeps its current offset.
    if (horizontal)
        to.setX(follow(pressOffset_.x(), moved.x(), lo.x(), hi.x()));
    if (vertical)
        to.setY(follow(pressOffset_.y(), moved.y(), lo.y(), hi.y()));
    applyOffset(to);
}

void ScrollView::cancelTouch()
{
    // A running drag is not cancelled this way; it ends on release.
    if (!touching_ || dragging_)
        return;
    touching_ = false;
    touchCancelled();
    // If the press had stopped a deceleration, the content settles as it would on a plain lift.
    if (pressStoppedMotion_) {
        pressStoppedMotion_ = false;
        settle();
    }
}

void ScrollView::mouseReleaseEvent(QMouseEvent* e)
{
    if (!touching_) {
        e->ignore();
        return;
    }
    e->accept();
    touching_ = false;
    // Releases only a grab this view holds.
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    const QPointF point = e->position();
    samples_.emplace_back(Clock::now(), point);
    if (dragging_) {
        // The content moves against the finger.
        endDragging(-velocity());
        return;
    }
    if (pressStoppedMotion_) {
        // Stopping the content is not a tap on it.
        pressStoppedMotion_ = false;
        touchCancelled();
        settle();
        return;
    }
    // A touch that passed the threshold without scrolling gives no tap.
    if (travelled_)
        return;
    tapped(point + offset_);
    emit didTap(point + offset_);
}

void ScrollView::wheelEvent(QWheelEvent* e)
{
    if (!scrollEnabled_) {
        e->ignore();
        return;
    }
    QPointF delta = e->pixelDelta();
    // Without pixel deltas, a notch of 120 angle units scrolls 40 points.
    if (delta.isNull())
        delta = QPointF(e->angleDelta()) / 120.0 * 40.0; // 40 points a notch
    if (e->modifiers() & Qt::ShiftModifier)
        delta = QPointF(delta.y(), delta.x());
    // A view that cannot scroll vertically takes a vertical wheel as horizontal movement.
    if (!canScrollVertically() && delta.x() == 0)
        delta = QPointF(delta.y(), 0);
    const QPointF to = clamped(QPointF(canScrollHorizontally() ? offset_.x() - delta.x() : offset_.x(),
                                       canScrollVertically() ? offset_.y() - delta.y() : offset_.y()));
    e->accept();
    // A wheel at an end starts no drag, but during a wheel drag it still renews the end timer
    // below.
    if (to == offset_ && !dragging_)
        return;
    // The wheel moves the content as a finger would: a drag that ends when
    // the wheel rests.
    if (!dragging_) {
        stopMotion();
        decelerating_ = false;
        // The start offset tells the paging case which way the wheel went.
        wheelStart_ = offset_;
        beginDragging();
    }
    applyOffset(to);
    if (wheelEnd_)
        wheelEnd_->invalidate();
    // The drag ends 0.2 s after the last wheel event, and each new event restarts the wait.
    wheelEnd_ = Timer::singleShot(0.2, this, [this] {
        // If a finger took over in the meantime, its release ends the drag instead.
        if (!dragging_ || touching_)
            return;
        // With paging the wheel turns one page the way it went, as a flick would.
        QPointF v;
        if (paging_) {
            const QPointF moved = offset_ - wheelStart_;
            // Twice the page fling speed makes pagedTarget round toward the way the wheel moved.
            auto flick = [](double d) { return d > 0 ? kPageFlingSpeed * 2 : d < 0 ? -kPageFlingSpeed * 2 : 0.0; };
            v = QPointF(flick(moved.x()), flick(moved.y()));
        }
        // Without paging the velocity is zero, and the wheel has already clamped the offset, so
        // the content stays where it is.
        endDragging(v);
    });
}

} // namespace kit
