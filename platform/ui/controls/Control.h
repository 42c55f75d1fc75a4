#pragma once

#include "platform/ui/view/View.h"

#include <QEvent>
#include <QPointer>
#include <functional>
#include <vector>

namespace kit {

class ScrollView;

// A view that turns touches into control events and sends them to its
// actions. States combine highlighted (while a touch is down inside),
// disabled and selected. Inside a scroll view, a finger that sets off in a
// direction the scroll view scrolls is the scroll view's: the control's
// touch is cancelled (TouchCancel) and the scroll view follows the finger.
class Control : public View {
    Q_OBJECT
public:
    enum State : unsigned {
        Normal = 0,
        Highlighted = 1 << 0,
        Disabled = 1 << 1,
        Selected = 1 << 2,
    };
    enum Event : unsigned {
        TouchDown = 1 << 0,
        TouchDownRepeat = 1 << 1,
        TouchDragInside = 1 << 2,
        TouchDragOutside = 1 << 3,
        TouchDragEnter = 1 << 4,
        TouchDragExit = 1 << 5,
        TouchUpInside = 1 << 6,
        TouchUpOutside = 1 << 7,
        TouchCancel = 1 << 8,
        ValueChanged = 1 << 12,
        EditingDidBegin = 1 << 16,
        EditingChanged = 1 << 17,
        EditingDidEnd = 1 << 18,
        EditingDidEndOnExit = 1 << 19,
        AllTouchEvents = 0x00000FFF,
        AllEditingEvents = 0x000F0000,
        AllEvents = 0xFFFFFFFF,
    };
    using Action = std::function<void(Control*)>;

    explicit Control(QWidget* parent = nullptr);

    // Runs `action` for the events while `context` lives. Answers an id for removeAction.
    int addAction(QObject* context, unsigned events, Action action);
    // Bound to the control itself.
    int addAction(unsigned events, Action action) { return addAction(this, events, std::move(action)); }
    void removeAction(int id);
    int actionCount(unsigned events = AllEvents) const;
    // Runs the actions of the events now, as a touch would.
    void sendActions(unsigned events);

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    bool isTracking() const { return tracking_; }
    unsigned state() const;

    // How far outside its bounds a touch still counts as inside.
    static constexpr double kTouchSlop = 70.0;

protected:
    bool handlesTouches() const override { return enabled_; }
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    virtual void stateChanged() { update(); }

private:
    bool touchInside(const QPointF& p) const;
    // Hands the touch to an enclosing scroll view that the finger's move
    // would drag; true when it did.
    bool handOver(QMouseEvent* e);
    void forward(QEvent::Type type, QMouseEvent* e);
    struct Target {
        int id;
        unsigned events;
        bool bound;
        QPointer<QObject> context;
        Action action;
    };
    std::vector<Target> targets_;
    int nextId_ = 1;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    bool wasInside_ = false;
    QPointF pressGlobal_;
    QPointer<ScrollView> handedTo_;
};

} // namespace kit
