/*
 * Recognises taps on one view by filtering the view's own mouse events. A left press starts
 * tracking, a move farther than kSlop from the press marks a drag, and a release inside the view
 * with no drag calls the action with the release point. Every press, move and release it tracks is
 * consumed.
 */
#include "platform/ui/view/TapRecognizer.h"

#include <QMouseEvent>
#include <QWidget>
#include <cmath>

namespace kit {

TapRecognizer::TapRecognizer(QWidget* view, Action action)
    : QObject(view)
    , view_(view)
    , action_(std::move(action))
{
    if (view)
        view->installEventFilter(this);
}

bool TapRecognizer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != view_ || !enabled_)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton)
            return false;
        pressed_ = true;
        moved_ = false;
        pressAt_ = e->position();
        e->accept();
        return true;
    }
    case QEvent::MouseMove: {
        if (!pressed_)
            return false;
        auto* e = static_cast<QMouseEvent*>(event);
        // A finger that travels is dragging, not tapping.
        if (std::hypot(e->position().x() - pressAt_.x(), e->position().y() - pressAt_.y()) > kSlop)
            moved_ = true;
        e->accept();
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (!pressed_)
            return false;
        pressed_ = false;
        auto* e = static_cast<QMouseEvent*>(event);
        e->accept();
        QPointF at = e->position();
        // Example: view 100×40, press at (5,5), release at (12,5) with no move past 10 points:
        // fires with (12,5).
        if (!moved_ && QRectF(view_->rect()).contains(at) && action_) {
            // Calls a copy, so the callable lives through the call even if the action replaces
            // action_.
            auto fn = action_;
            fn(at);
        }
        return true;
    }
    default:
        return false;
    }
}

} // namespace kit
