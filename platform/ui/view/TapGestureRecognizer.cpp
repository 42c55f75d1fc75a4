#include "platform/ui/view/TapGestureRecognizer.h"

#include "platform/core/time/MainQueue.h"

#include <QMouseEvent>
#include <QWidget>
#include <cmath>

namespace kit {

TapGestureRecognizer* TapGestureRecognizer::attach(QWidget* view, QObject* context, std::function<void()> action)
{
    return view ? new TapGestureRecognizer(view, context, std::move(action)) : nullptr;
}

TapGestureRecognizer::TapGestureRecognizer(QWidget* view, QObject* context, std::function<void()> action)
    : QObject(view), view_(view), context_(context), action_(std::move(action))
{
    view->installEventFilter(this);
}

bool TapGestureRecognizer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != view_ || !enabled_)
        return false;
    // Mouse events reach the view directly or passed on from a subview
    // that did not take them; either way the position is in the view's terms.
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton) {
            down_ = true;
            pressAt_ = e->position();
        }
        break;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (down_ && std::hypot(e->position().x() - pressAt_.x(), e->position().y() - pressAt_.y()) > kSlop)
            down_ = false;
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (!down_ || e->button() != Qt::LeftButton)
            break;
        down_ = false;
        if (std::hypot(e->position().x() - pressAt_.x(), e->position().y() - pressAt_.y()) > kSlop)
            break;
        location_ = e->position();
        // Runs after the view has had the touch too.
        if (context_ && action_) {
            auto action = action_;
            MainQueue::async(context_, [action] { action(); });
        }
        break;
    }
    default:
        break;
    }
    return false; // never takes the touch away
}

} // namespace kit
