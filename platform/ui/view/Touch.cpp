/*
 * Sends synthetic left-button mouse events to a view's top-level window. It maps the view-local
 * point to the window's coordinates and to global coordinates, then sends the event to the
 * QWindow, so Qt's own routing picks the widget that receives it. tap is a press followed by a
 * release at the same point. target answers which widget a point inside the window falls on.
 */
#include "platform/ui/view/Touch.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace kit {

namespace {


QWindow* ensureWindow(QWidget* top)
{
    // The QWindow handle exists only once the top-level widget has been created, which showing it
    // does.
    if (!top->isVisible())
        top->show();
    return top->windowHandle();
}

void send(QWidget* view, const QPointF& point, QEvent::Type type)
{
    if (!view)
        return;
    QWidget* top = view->window();
    // Example: view at (20,30) in its window, point (5,5): local (25,35).
    QPointF local = QPointF(view->mapTo(top, QPoint(0, 0))) + point;
    QWindow* w = ensureWindow(top);
    if (!w)
        return;
    QPointF global = QPointF(top->mapToGlobal(QPoint(0, 0))) + local;
    // Press and move report the left button as held; a release reports none held.
    Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    // A move has no button that caused it; press and release name the left one.
    Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, local, local, global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

} // namespace

void Touch::tap(QWidget* view)
{
    // Example: a 100×40 view is tapped at (50,20).
    if (view)
        tap(view, QPointF(view->width() / 2.0, view->height() / 2.0));
}

void Touch::tap(QWidget* view, const QPointF& point)
{
    down(view, point);
    up(view, point);
}

void Touch::down(QWidget* view, const QPointF& point) { send(view, point, QEvent::MouseButtonPress); }
void Touch::move(QWidget* view, const QPointF& point) { send(view, point, QEvent::MouseMove); }
void Touch::up(QWidget* view, const QPointF& point) { send(view, point, QEvent::MouseButtonRelease); }

QWidget* Touch::target(QWidget* view, const QPointF& point)
{
    QWidget* top = view->window();
    QPoint local = view->mapTo(top, point.toPoint());
    QWidget* w = top->childAt(local);
    // childAt never answers the top-level widget itself, so a point inside it on no child answers
    // the top-level; a point outside answers nullptr.
    return w ? w : (top->rect().contains(local) ? top : nullptr);
}

} // namespace kit
