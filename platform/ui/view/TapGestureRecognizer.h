#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWidget>
#include <functional>


namespace kit {

// Recognises taps on a view: a press and release within a few points of
// each other, on the view or on anything inside it that lets the touch go
// on to it. It never takes the touch away: the view and its own controls
// still get the tap as they would without it (a control that takes a touch
// keeps it, and then the recogniser does not fire).
class TapGestureRecognizer : public QObject {
    Q_OBJECT
public:
    // Attaches to view; the recogniser lives as long as the view does.
    // The action runs while context lives.
    static TapGestureRecognizer* attach(QWidget* view, QObject* context, std::function<void()> action);

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }
    QWidget* view() const { return view_; }
    // Where the last recognised tap was, in the view's coordinates.
    QPointF location() const { return location_; }

    static constexpr double kSlop = 10.0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TapGestureRecognizer(QWidget* view, QObject* context, std::function<void()> action);

    QPointer<QWidget> view_;
    QPointer<QObject> context_;
    std::function<void()> action_;
    bool enabled_ = true;
    bool down_ = false;
    QPointF pressAt_;
    QPointF location_;
};

} // namespace kit
