#pragma once

#include <QPointF>
#include <QSizeF>

namespace kit {
class View;
}

// Frame shorthands for views. A setter changes only what it names and keeps
// the rest of the frame: setRight/setBottom move the view and keep its size,
// setWidth/setHeight keep its origin. x/left, y/top, w/width and h/height
// are the same values under two names.
class ViewFrame {
public:
    static double x(const kit::View* v);
    static double y(const kit::View* v);
    static double w(const kit::View* v) { return width(v); }
    static double h(const kit::View* v) { return height(v); }
    static double width(const kit::View* v);
    static double height(const kit::View* v);
    static double left(const kit::View* v) { return x(v); }
    static double top(const kit::View* v) { return y(v); }
    static double right(const kit::View* v);
    static double bottom(const kit::View* v);
    static double centerX(const kit::View* v);
    static double centerY(const kit::View* v);
    static QSizeF size(const kit::View* v);
    static QPointF origin(const kit::View* v);
    static QPointF bottomLeft(const kit::View* v);
    static QPointF bottomRight(const kit::View* v);
    static QPointF topRight(const kit::View* v);

    static void setX(kit::View* v, double x);
    static void setY(kit::View* v, double y);
    static void setW(kit::View* v, double w) { setWidth(v, w); }
    static void setH(kit::View* v, double h) { setHeight(v, h); }
    static void setWidth(kit::View* v, double width);
    static void setHeight(kit::View* v, double height);
    static void setLeft(kit::View* v, double left) { setX(v, left); }
    static void setTop(kit::View* v, double top) { setY(v, top); }
    static void setRight(kit::View* v, double right);
    static void setBottom(kit::View* v, double bottom);
    static void setCenterX(kit::View* v, double cx);
    static void setCenterY(kit::View* v, double cy);
    static void setSize(kit::View* v, const QSizeF& size);
    static void setOrigin(kit::View* v, const QPointF& origin);

    // A y measured from the screen's top edge (as a frame measured up from
    // the screen's bottom is), in the view of a screen that starts below its
    // navigation bar.
    static double belowBar(double screenY);
};
