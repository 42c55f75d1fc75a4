/*
 * View geometry is read from the view's frame, and it is edited by copying the frame, changing one
 * aspect and writing it back, so each setter makes exactly one setFrame call.
 */
#include "common/helpers/ViewFrame.h"

#include "platform/ui/screens/NavigationBar.h"
#include "platform/ui/view/View.h"

double ViewFrame::x(const kit::View* v) { return v->frame().x(); }
double ViewFrame::y(const kit::View* v) { return v->frame().y(); }
double ViewFrame::width(const kit::View* v) { return v->frame().width(); }
double ViewFrame::height(const kit::View* v) { return v->frame().height(); }
// Right and bottom are origin plus extent: x 10 with width 100 gives right 110.
double ViewFrame::right(const kit::View* v) { return v->frame().x() + v->frame().width(); }
double ViewFrame::bottom(const kit::View* v) { return v->frame().y() + v->frame().height(); }
double ViewFrame::centerX(const kit::View* v) { return v->frame().center().x(); }
double ViewFrame::centerY(const kit::View* v) { return v->frame().center().y(); }
QSizeF ViewFrame::size(const kit::View* v) { return v->frame().size(); }
QPointF ViewFrame::origin(const kit::View* v) { return v->frame().topLeft(); }
QPointF ViewFrame::bottomLeft(const kit::View* v) { return {x(v), bottom(v)}; }
QPointF ViewFrame::bottomRight(const kit::View* v) { return {right(v), bottom(v)}; }
QPointF ViewFrame::topRight(const kit::View* v) { return {right(v), y(v)}; }

namespace {
// Every setter goes through this read-modify-write, so the parts of the frame it does not touch
// are kept as they were.
template <typename F>
void change(kit::View* v, F f)
{
    QRectF r = v->frame();
    f(r);
    v->setFrame(r);
}
} // namespace

void ViewFrame::setX(kit::View* v, double x) { change(v, [&](QRectF& r) { r.moveLeft(x); }); }
void ViewFrame::setY(kit::View* v, double y) { change(v, [&](QRectF& r) { r.moveTop(y); }); }
// The left edge stays fixed, so widening moves only the right edge.
void ViewFrame::setWidth(kit::View* v, double w) { change(v, [&](QRectF& r) { r.setWidth(w); }); }
void ViewFrame::setHeight(kit::View* v, double h) { change(v, [&](QRectF& r) { r.setHeight(h); }); }
// This moves the view rather than resizing it: right 110 with width 100 puts x at 10.
void ViewFrame::setRight(kit::View* v, double right) { change(v, [&](QRectF& r) { r.moveLeft(right - r.width()); }); }
void ViewFrame::setBottom(kit::View* v, double bottom) { change(v, [&](QRectF& r) { r.moveTop(bottom - r.height()); }); }
// The origin is taken from half the current size: centre 60 with width 40 puts x at 40.
void ViewFrame::setCenterX(kit::View* v, double cx) { change(v, [&](QRectF& r) { r.moveLeft(cx - r.width() / 2); }); }
void ViewFrame::setCenterY(kit::View* v, double cy) { change(v, [&](QRectF& r) { r.moveTop(cy - r.height() / 2); }); }
void ViewFrame::setSize(kit::View* v, const QSizeF& s) { change(v, [&](QRectF& r) { r.setSize(s); }); }
void ViewFrame::setOrigin(kit::View* v, const QPointF& o) { change(v, [&](QRectF& r) { r.moveTopLeft(o); }); }

// Subtracts the navigation bar's height from the screen y, turning a position measured from the
// screen's top into one inside a view that starts below the bar.
double ViewFrame::belowBar(double screenY) { return screenY - kit::NavigationBar::kHeight; }
