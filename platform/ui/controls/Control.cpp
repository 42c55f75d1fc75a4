/*
 * Keeps a list of targets (id, event mask, optional context, action) and turns left-button
 * presses, moves and releases into control events. Along the way it updates the highlighted state
 * and runs matching actions through sendActions. While tracking, a move past the scroll view's
 * drag threshold that an ancestor ScrollView would drag cancels the control's touch. From then
 * until release, synthesized mouse events go to that scroll view instead. Several steps guard with
 * QPointer because actions run during these calls may delete the control.
 */
#include "platform/ui/controls/Control.h"

#include "platform/ui/view/ScrollView.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <cmath>

namespace kit {

Control::Control(QWidget* parent)
    : View(parent)
{
}

int Control::addAction(QObject* context, unsigned events, Action action)
{
    // Ids start at 1 and only increase, so removeAction with one id never removes another target.
    int id = nextId_++;
    // bound records whether a context was given. A target whose context was later destroyed
    // (QPointer now null) is skipped, while one added with a null context always runs.
    targets_.push_back(Target{id, events, context != nullptr, context, std::move(action)});
    return id;
}

void Control::removeAction(int id)
{
    std::erase_if(targets_, [id](const Target& t) { return t.id == id; });
}

int Control::actionCount(unsigned events) const
{
    // A target counts if it shares any bit with events and its context, when it had one, still
    // lives.
    int n = 0;
    for (auto& t : targets_)
        if ((t.events & events) && (!t.bound || t.context))
            ++n;
    return n;
}

void Control::sendActions(unsigned events)
{
    // Copy first: an action may add or remove actions, or delete the control.
    std::vector<std::pair<QPointer<QObject>, Action>> calls;
    // Parallel to calls: whether each copied target had a context.
    std::vector<bool> bound;
    for (auto& t : targets_)
        if (t.events & events) {
            calls.emplace_back(t.context, t.action);
            bound.push_back(t.bound);
        }
    QPointer<Control> self(this);
    for (size_t i = 0; i < calls.size(); ++i) {
        // Skips targets whose context died before or during earlier actions. If an earlier action
        // deleted the control, later actions receive null.
        if (bound[i] && !calls[i].first)
            continue;
        if (calls[i].second)
            calls[i].second(self.data());
    }
}

void Control::setEnabled(bool enabled)
{
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    // Disabling drops a touch in progress and its highlight; stateChanged then runs once.
    if (!enabled) {
        tracking_ = false;
        highlighted_ = false;
    }
    stateChanged();
}

void Control::setSelected(bool selected)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    stateChanged();
}

void Control::setHighlighted(bool highlighted)
{
    if (highlighted_ == highlighted)
        return;
    highlighted_ = highlighted;
    stateChanged();
}

unsigned Control::state() const
{
    // Normal is 0, so state() equals Normal only when no flag is set. Highlighted and selected
    // together give 1|4 = 5.
    unsigned s = Normal;
    if (highlighted_)
        s |= Highlighted;
    if (!enabled_)
        s |= Disabled;
    if (selected_)
        s |= Selected;
    return s;
}

bool Control::touchInside(const QPointF& p) const
{
    // The slop extends every side. A 100x44 button accepts points from -70 to 170 across and -70
    // to 114 down.
    return bounds().adjusted(-kTouchSlop, -kTouchSlop, kTouchSlop, kTouchSlop).contains(p);
}

void Control::mousePressEvent(QMouseEvent* e)
{
    // Ignoring lets the event go on to the parent widget.
    if (!enabled_ || e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    e->accept();
    tracking_ = true;
    wasInside_ = true;
    handedTo_ = nullptr;
    // handOver measures movement from this point, and forward replays the press there.
    pressGlobal_ = e->globalPosition();
    setHighlighted(true);
    sendActions(TouchDown);
}

void Control::forward(QEvent::Type type, QMouseEvent* e)
{
    if (!handedTo_)
        return;
    // The press is replayed at the original press point, so the scroll view sees the drag from
    // where it began. The release carries no buttons held.
    const QPointF global = type == QEvent::MouseButtonPress ? pressGlobal_ : e->globalPosition();
    QMouseEvent copy(type, handedTo_->mapFromGlobal(global), global, Qt::LeftButton,
                     type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, e->modifiers());
    QCoreApplication::sendEvent(handedTo_, &copy);
}

bool Control::handOver(QMouseEvent* e)
{
    const QPointF moved = e->globalPosition() - pressGlobal_;
    // Nothing is handed over until the finger has moved more than the drag threshold. The nearest
    // ancestor scroll view that wouldDrag this move takes it.
    if (std::hypot(moved.x(), moved.y()) <= ScrollView::kDragThreshold)
        return false;
    ScrollView* scroll = nullptr;
    for (QWidget* w = parentWidget(); w && !scroll; w = w->parentWidget())
        if (auto* s = qobject_cast<ScrollView*>(w); s && s->wouldDrag(moved))
            scroll = s;
    if (!scroll)
        return false;
    QPointer<Control> self(this);
    tracking_ = false;
    setHighlighted(false);
    sendActions(TouchCancel);
    // TouchCancel actions may delete the control; returning true still tells the caller the touch
    // is gone.
    if (!self)
        return true;
    handedTo_ = scroll;
    forward(QEvent::MouseButtonPress, e);
    forward(QEvent::MouseMove, e);
    return true;
}

void Control::mouseMoveEvent(QMouseEvent* e)
{
    // Once handed over, every move goes to the scroll view, even though tracking_ is already
    // false.
    if (handedTo_) {
        e->accept();
        forward(QEvent::MouseMove, e);
        return;
    }
    if (!tracking_) {
        e->ignore();
        return;
    }
    e->accept();
    if (handOver(e))
        return;
    bool inside = touchInside(e->position());
    setHighlighted(inside);
    // Example: press inside, then move out gives TouchDragExit; further moves outside give
    // TouchDragOutside; coming back gives TouchDragEnter.
    unsigned ev = inside ? (wasInside_ ? TouchDragInside : TouchDragEnter)
                         : (wasInside_ ? TouchDragExit : TouchDragOutside);
    wasInside_ = inside;
    sendActions(ev);
}

void Control::mouseReleaseEvent(QMouseEvent* e)
{
    if (handedTo_) {
        e->accept();
        forward(QEvent::MouseButtonRelease, e);
        // The release ends the handover. Actions get nothing more, since TouchCancel was already
        // sent.
        handedTo_ = nullptr;
        return;
    }
    if (!tracking_) {
        e->ignore();
        return;
    }
    e->accept();
    tracking_ = false;
    // Inside is decided before unhighlighting. The QPointer check stops actions being sent from a
    // control that stateChanged deleted.
    bool inside = touchInside(e->position());
    QPointer<Control> self(this);
    setHighlighted(false);
    if (self)
        sendActions(inside ? TouchUpInside : TouchUpOutside);
}

} // namespace kit
