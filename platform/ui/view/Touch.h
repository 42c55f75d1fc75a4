#pragma once

#include <QPointF>

class QWidget;

namespace kit {

class View;

// Touches for tests and scripted demos, sent as real mouse events through
// the window, so hit testing, user interaction and hidden views count as
// they do for a user. Points are in the given view's coordinates (its
// centre when not given). The view's top-level widget is shown if it is not.
class Touch {
public:
    static void tap(QWidget* view);
    static void tap(QWidget* view, const QPointF& point);
    static void down(QWidget* view, const QPointF& point);
    static void move(QWidget* view, const QPointF& point);
    static void up(QWidget* view, const QPointF& point);
    // The widget a touch at the point would reach first (nullptr: none).
    static QWidget* target(QWidget* view, const QPointF& point);
};

} // namespace kit
