#include "platform/ui/view/View.h"

#include "platform/ui/view/Animation.h"
#include "platform/ui/graphics/Color.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <utility>

namespace kit {

namespace {
QRect rounded(const QRectF& r)
{
    // Edges rounded independently so adjacent frames stay adjacent.
    int l = int(std::lround(r.left())), t = int(std::lround(r.top()));
    int rr = int(std::lround(r.right())), b = int(std::lround(r.bottom()));
    return QRect(QPoint(l, t), QPoint(rr - 1, b - 1));
}
}

View::View(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
    if (parent)
        show();
}

View::View(const QRectF& frame, QWidget* parent)
    : View(parent)
{
    setFrame(frame);
}

View::~View() { Animation::removeAll(this); }

void View::setFrame(const QRectF& f)
{
    QRectF frame = f.normalized();
    bool resized = frame.size() != frame_.size();
    bool animated = Animation::record(this, Property::Frame, frame);
    frame_ = frame;
    if (!animated) {
        shownFrame_ = frame;
        applyShownFrame();
    }
    if (resized) {
        updateMask();
        needsLayout_ = false;
        layoutSubviews();
    }
    emit frameChanged();
}

void View::setCenter(const QPointF& c)
{
    QRectF f = frame_;
    f.moveCenter(c);
    setFrame(f);
}

void View::setSize(const QSizeF& size) { setFrame(QRectF(frame_.topLeft(), size)); }
void View::setOrigin(const QPointF& origin) { setFrame(QRectF(origin, frame_.size())); }

void View::applyShownFrame()
{
    QRect g = rounded(shownFrame_);
    if (g != geometry())
        setGeometry(g);
}

void View::setBackgroundColor(const QColor& color)
{
    bool animated = Animation::record(this, Property::BackgroundColor, color);
    background_ = color;
    if (!animated)
        shownBackground_ = color;
    update();
}

void View::setAlpha(double a)
{
    a = std::clamp(a, 0.0, 1.0);
    bool animated = Animation::record(this, Property::Alpha, a);
    alpha_ = a;
    if (!animated) {
        shownAlpha_ = a;
        update();
    }
    updateInteraction();
}

void View::setTransform(const QTransform& t)
{
    bool animated = Animation::record(this, Property::Transform, QVariant::fromValue(t));
    transform_ = t;
    if (!animated) {
        shownTransform_ = t;
        update();
    }
}

void View::setVisible(bool visible)
{
    hidden_ = !visible;
    QWidget::setVisible(visible);
}

void View::setClipsToBounds(bool clips)
{
    clips_ = clips;
    updateMask();
    update();
}

void View::setCornerRadius(double radius)
{
    cornerRadius_ = std::max(0.0, radius);
    updateMask();
    update();
}

void View::setBorderWidth(double width)
{
    borderWidth_ = std::max(0.0, width);
    update();
}

void View::setBorderColor(const QColor& color)
{
    borderColor_ = color;
    update();
}

void View::setUserInteractionEnabled(bool enabled)
{
    interaction_ = enabled;
    updateInteraction();
}

void View::updateInteraction()
{
    // Qt's own hit testing skips transparent-for-mouse widgets with all
    // their children, which is what a view that takes no touches means.
    setAttribute(Qt::WA_TransparentForMouseEvents, !interaction_ || alpha_ < 0.01);
}

void View::updateMask()
{
    if (clips_ && cornerRadius_ > 0 && width() > 0 && height() > 0) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
        setMask(QRegion(path.toFillPolygon().toPolygon()));
    } else if (!mask().isEmpty()) {
        clearMask();
    }
}

View* View::viewWithTag(int tag)
{
    if (tag_ == tag)
        return this;
    for (View* v : subviews())
        if (View* found = v->viewWithTag(tag))
            return found;
    return nullptr;
}

QColor View::tintColor() const
{
    if (tint_.isValid())
        return tint_;
    if (auto* s = superview())
        return s->tintColor();
    return Color::systemTint();
}

void View::setTintColor(const QColor& color)
{
    tint_ = color;
    update();
}

View* View::superview() const { return qobject_cast<View*>(parentWidget()); }

QList<View*> View::subviews() const
{
    QList<View*> out;
    for (QObject* o : children())
        if (auto* v = qobject_cast<View*>(o); v && !v->isWindow())
            out.append(v);
    return out;
}

void View::attach(QWidget* view)
{
    bool hidden;
    if (auto* v = qobject_cast<View*>(view))
        hidden = v->hidden_;
    else
        hidden = view->testAttribute(Qt::WA_WState_ExplicitShowHide) && view->testAttribute(Qt::WA_WState_Hidden);
    if (view->parentWidget() != this)
        view->setParent(this);
    if (auto* v = qobject_cast<View*>(view))
        v->applyShownFrame();
    if (!hidden)
        view->show();
}

void View::addSubview(QWidget* view)
{
    if (!view || view == this)
        return;
    attach(view);
    view->raise();
}

void View::insertSubview(QWidget* view, int index)
{
    if (!view || view == this)
        return;
    attach(view);
    QList<QWidget*> others;
    for (QObject* o : children())
        if (auto* w = qobject_cast<QWidget*>(o); w && w != view && !w->isWindow())
            others.append(w);
    if (index < 0)
        index = 0;
    if (index >= others.size())
        view->raise();
    else
        view->stackUnder(others.at(index));
}

void View::insertSubviewBelow(QWidget* view, QWidget* sibling)
{
    if (!sibling || sibling->parentWidget() != this)
        return addSubview(view);
    attach(view);
    view->stackUnder(sibling);
}

void View::insertSubviewAbove(QWidget* view, QWidget* sibling)
{
    if (!sibling || sibling->parentWidget() != this)
        return addSubview(view);
    attach(view);
    view->raise();
    // Every sibling that was above `sibling` goes back on top, in order.
    bool above = false;
    QList<QWidget*> toRaise;
    for (QObject* o : children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w == view || w->isWindow())
            continue;
        if (above)
            toRaise.append(w);
        if (w == sibling)
            above = true;
    }
    for (QWidget* w : toRaise)
        w->raise();
}

void View::bringSubviewToFront(QWidget* view)
{
    if (view && view->parentWidget() == this)
        view->raise();
}

void View::removeFromSuperview()
{
    if (!parentWidget() || isWindow())
        return;
    // A text input taken out of its window stops editing: the keyboard
    // does not stay up over a screen that has gone.
    endEditing(this);
    bool wasHidden = hidden_;
    setParent(nullptr);
    hidden_ = wasHidden; // setParent hid the widget; the view's own setting stays
}

namespace {
void (*endEditingOfInputs)(QWidget*) = nullptr;
}

void View::setEndEditing(void (*endEditing)(QWidget* view)) { endEditingOfInputs = endEditing; }

void View::endEditing(QWidget* view)
{
    if (endEditingOfInputs)
        endEditingOfInputs(view);
}

QSizeF View::sizeThatFits(const QSizeF&) const { return frame_.size(); }

void View::sizeToFit() { setSize(sizeThatFits(frame_.size())); }

namespace {

// Views whose layout was asked for and may not have run yet.
QList<QPointer<View>>& pendingLayouts()
{
    static QList<QPointer<View>> views;
    return views;
}

} // namespace

void View::setNeedsLayout()
{
    // Asked already: the layout waits to run.
    if (needsLayout_)
        return;
    needsLayout_ = true;
    pendingLayouts().append(this);
    // Queued on the view itself (dropped if the view goes first); the first
    // to run takes every layout waiting.
    QMetaObject::invokeMethod(this, [] { layoutPendingViews(); }, Qt::QueuedConnection);
}

void View::layoutPendingViews()
{
    // A layout may ask for more; a few rounds take what it asks.
    for (int round = 0; round < 8 && !pendingLayouts().isEmpty(); ++round)
        for (const QPointer<View>& view : std::exchange(pendingLayouts(), {}))
            if (view)
                view->layoutIfNeeded();
}

bool View::event(QEvent* e)
{
    // The window is about to paint what changed: what was laid out since is
    // laid out now, so that it is painted once, in its new place; and views
    // shown since (which ask for their first paint by a posted event) are
    // painted in this pass, not in one of their own after it.
    if (e->type() == QEvent::UpdateRequest && isWindow()) {
        layoutPendingViews();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    }
    return QWidget::event(e);
}

void View::layoutIfNeeded()
{
    if (!needsLayout_)
        return;
    needsLayout_ = false;
    layoutSubviews();
}

namespace {
// Top-left of a widget in its top-level widget's coordinates, in points.
QPointF originInTop(const QWidget* w)
{
    QPointF p;
    for (; w && !w->isWindow(); w = w->parentWidget()) {
        if (auto* v = qobject_cast<const View*>(w))
            p += v->presentationFrame().topLeft();
        else
            p += w->pos();
    }
    return p;
}
}

QPointF View::convertPointToView(const QPointF& p, const QWidget* to) const
{
    QPointF top = originInTop(this) + p;
    return to ? top - originInTop(to) : top;
}

QPointF View::convertPointFromView(const QPointF& p, const QWidget* from) const
{
    QPointF top = (from ? originInTop(from) : QPointF()) + p;
    return top - originInTop(this);
}

QRectF View::convertRectToView(const QRectF& r, const QWidget* to) const
{
    return QRectF(convertPointToView(r.topLeft(), to), r.size());
}

QRectF View::convertRectFromView(const QRectF& r, const QWidget* from) const
{
    return QRectF(convertPointFromView(r.topLeft(), from), r.size());
}

bool View::pointInside(const QPointF& point) const
{
    return point.x() >= 0 && point.y() >= 0 && point.x() < shownFrame_.width()
        && point.y() < shownFrame_.height();
}

View* View::hitTest(const QPointF& point)
{
    if (hidden_ || !interaction_ || alpha_ < 0.01 || !pointInside(point))
        return nullptr;
    const auto subs = subviews();
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
        View* v = *it;
        if (View* hit = v->hitTest(point - v->presentationFrame().topLeft()))
            return hit;
    }
    return this;
}

double View::effectiveAlpha() const
{
    double a = shownAlpha_;
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* v = qobject_cast<View*>(w))
            a *= v->shownAlpha_;
    return a;
}

QVariant View::presentationValue(Property p) const
{
    switch (p) {
    case Property::Frame: return shownFrame_;
    case Property::Alpha: return shownAlpha_;
    case Property::BackgroundColor: return shownBackground_;
    case Property::Transform: return QVariant::fromValue(shownTransform_);
    }
    return {};
}

void View::setPresentationValue(Property p, const QVariant& v)
{
    switch (p) {
    case Property::Frame:
        shownFrame_ = v.toRectF();
        applyShownFrame();
        break;
    case Property::Alpha:
        shownAlpha_ = v.toDouble();
        update();
        break;
    case Property::BackgroundColor:
        shownBackground_ = v.value<QColor>();
        update();
        break;
    case Property::Transform:
        shownTransform_ = v.value<QTransform>();
        update();
        break;
    }
}

void View::draw(QPainter&) {}

void View::paintEvent(QPaintEvent*)
{
    double a = effectiveAlpha();
    if (a <= 0.0)
        return;
    QPainter p(this);
    // Antialiasing only for the rounded corners' curves: straight edges on
    // whole points need none, and it sends every picture a view draws
    // through the slow, smoothing path. A view that draws curves of its own
    // turns it on in draw(); Image::draw smooths only what it scales.
    if (cornerRadius_ > 0)
        p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(a);
    if (!shownTransform_.isIdentity()) {
        QPointF c = QRectF(rect()).center();
        QTransform t = QTransform::fromTranslate(-c.x(), -c.y()) * shownTransform_
            * QTransform::fromTranslate(c.x(), c.y());
        p.setTransform(t, true);
    }
    QRectF r(rect());
    QPainterPath shape;
    if (cornerRadius_ > 0)
        shape.addRoundedRect(r, cornerRadius_, cornerRadius_);
    else
        shape.addRect(r);
    if (shownBackground_.alpha() > 0)
        p.fillPath(shape, shownBackground_);
    p.save();
    if (clips_ && cornerRadius_ > 0)
        p.setClipPath(shape);
    draw(p);
    p.restore();
    if (borderWidth_ > 0 && borderColor_.alpha() > 0) {
        double h = borderWidth_ / 2;
        QRectF br = r.adjusted(h, h, -h, -h);
        p.setPen(QPen(borderColor_, borderWidth_));
        p.setBrush(Qt::NoBrush);
        if (cornerRadius_ > 0)
            p.drawRoundedRect(br, std::max(0.0, cornerRadius_ - h), std::max(0.0, cornerRadius_ - h));
        else
            p.drawRect(br);
    }
}

void View::mousePressEvent(QMouseEvent* e) { e->setAccepted(handlesTouches()); }
void View::mouseReleaseEvent(QMouseEvent* e) { e->setAccepted(handlesTouches()); }
void View::mouseMoveEvent(QMouseEvent* e) { e->setAccepted(handlesTouches()); }

void View::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    updateMask();
}

} // namespace kit
