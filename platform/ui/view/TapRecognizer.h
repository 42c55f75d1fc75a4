#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWidget>
#include <functional>


namespace kit {

// A tap on a view: a press and a release within it, the finger never having
// gone further than kSlop from where it went down. It sees the touches
// that reach the view itself and those its subviews let pass (plain views,
// labels and image views do; controls keep theirs). A tap it takes goes no
// further. The recognizer is a child of the view and goes with it.
class TapRecognizer : public QObject {
    Q_OBJECT
public:
    using Action = std::function<void(const QPointF& location)>;

    TapRecognizer(QWidget* view, Action action);

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    QWidget* view() const { return view_; }

    static constexpr double kSlop = 10.0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> view_;
    Action action_;
    bool enabled_ = true;
    bool pressed_ = false;
    bool moved_ = false;
    QPointF pressAt_;
};

} // namespace kit
