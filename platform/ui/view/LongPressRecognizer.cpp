/*
 * Detects a held press by filtering one widget's mouse events. A left press starts a hold timer,
 * and a move past the slop or an early release resets it. If the timer fires while the press is
 * still down, the gesture begins. From then on, moves and the release are consumed and reported.
 * Each report sets the state and calls the action only while the context lives.
 */
#include "platform/ui/view/LongPressRecognizer.h"

#include "platform/core/time/Timer.h"
#include "platform/ui/view/ScrollView.h"

#include <QMouseEvent>
#include <QWidget>
#include <cmath>

namespace kit {

LongPressRecognizer* LongPressRecognizer::attach(QWidget* view, QObject* context, Action action)
{
    // A null view gives no recogniser. Otherwise the view becomes the recogniser's QObject parent,
    // so the recogniser is deleted with it.
    return view ? new LongPressRecognizer(view, context, std::move(action)) : nullptr;
}

LongPressRecognizer::LongPressRecognizer(QWidget* view, QObject* context, Action action)
    : QObject(view), view_(view), context_(context), action_(std::move(action))
{
    view->installEventFilter(this);
}

void LongPressRecognizer::setEnabled(bool enabled)
{
    enabled_ = enabled;
    if (!enabled) {
        // Only a running gesture is reported as cancelled. The reset then drops any pending hold.
        if (state_ == State::Began || state_ == State::Changed)
            report(State::Cancelled);
        reset();
    }
}

void LongPressRecognizer::report(State state)
{
    state_ = state;
    if (context_ && action_)
        action_(this);
}

void LongPressRecognizer::reset()
{
    if (hold_)
        hold_->invalidate();
    down_ = false;
    state_ = State::Possible;
}

bool LongPressRecognizer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != view_ || !enabled_)
        return false;
    const bool running = state_ == State::Began || state_ == State::Changed;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton)
            return false;
        reset();
        down_ = true;
        pressAt_ = location_ = e->position();
        hold_ = Timer::singleShot(minimumPressDuration_, this, [this] {
            if (!down_ || state_ != State::Possible)
                return;
            // The touch is ours from here on: a list under the finger
            // neither scrolls nor takes it as a tap.
            if (auto* list = qobject_cast<ScrollView*>(view_.data()))
                list->cancelTouch();
            report(State::Began);
        });
        // The press still reaches the view, so the view can scroll or tap until the hold fires.
        return false;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (running) {
            location_ = e->position();
            report(State::Changed);
            return true;
        }
        // For example, a move from (0,0) to (8,8) is about 11.3 points away, which is past the
        // 10-point slop, so the hold is dropped.
        if (down_ && std::hypot(e->position().x() - pressAt_.x(), e->position().y() - pressAt_.y()) > kSlop)
            reset(); // moved away before the hold: the view scrolls instead
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton)
            return false;
        if (running) {
            location_ = e->position();
            report(State::Ended);
            reset();
            return true;
        }
        reset();
        return false;
    }
    default:
        return false;
    }
}

} // namespace kit
