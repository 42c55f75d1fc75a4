#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <functional>

class QWidget;

namespace kit {

class Timer;

// A finger held on a view: once it has stayed down for minimumPressDuration
// without moving more than a few points, the gesture begins; while the
// finger stays down it reports each move, and it ends when the finger lifts.
// From the moment it begins it takes the touch over (the view does not
// scroll or see a tap). A press that lifts or moves away early is left to
// the view as if the recogniser were not there.
//
// It sees touches that reach the view or that its subviews pass on. The
// action runs on the main thread while the context lives; locations are in
// the view's coordinates. Hold time runs on the kit clock.
class LongPressRecognizer : public QObject {
    Q_OBJECT
public:
    enum class State { Possible, Began, Changed, Ended, Cancelled };
    using Action = std::function<void(LongPressRecognizer*)>;

    // Attaches to view; the recogniser lives as long as the view does.
    static LongPressRecognizer* attach(QWidget* view, QObject* context, Action action);

    State state() const { return state_; }
    QPointF location() const { return location_; }
    QWidget* view() const { return view_; }
    bool isEnabled() const { return enabled_; }
    // Switching it off while a gesture runs cancels the gesture.
    void setEnabled(bool enabled);
    double minimumPressDuration() const { return minimumPressDuration_; }

    static constexpr double kSlop = 10.0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LongPressRecognizer(QWidget* view, QObject* context, Action action);
    void report(State state);
    void reset();

    QPointer<QWidget> view_;
    QPointer<QObject> context_;
    Action action_;
    bool enabled_ = true;
    double minimumPressDuration_ = 0.5;
    State state_ = State::Possible;
    bool down_ = false;
    QPointF pressAt_;
    QPointF location_;
    QPointer<Timer> hold_;
};

} // namespace kit
