/*
 * Hosts a centre screen and a left menu screen, holding both slots as QPointers and laying out
 * again whenever its view's frame changes. The menu view fills the bounds at the back. Opening
 * moves the centre to the right, together with a catcher view kept above it, and a tap on the
 * catcher closes the menu. setOpen sends the menu's appearance events. When animated, it sets
 * animating_, which makes layout and further open or close calls return early until the slide
 * finishes.
 */
#include "platform/ui/screens/SideMenuController.h"

#include "platform/core/time/Guard.h"
#include "platform/ui/view/Animation.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/view/TapRecognizer.h"
#include "platform/ui/view/View.h"

namespace kit {

SideMenuController::SideMenuController(QObject* parent)
    : ViewController(parent)
    , leftSize_(Screen::mainSize().width() * 0.3)
{
}

void SideMenuController::loadView()
{
    auto* v = new View(Screen::mainBounds());
    v->setBackgroundColor(QColor(0, 0, 0));
    setView(v);
    catcher_ = new View;
    // The catcher starts hidden; layout shows it only while the menu is open.
    catcher_->setViewHidden(true);
    new TapRecognizer(catcher_, guard(this, [this](const QPointF&) {
        // Taps that arrive during a slide are ignored.
        if (open_ && !animating_)
            closeLeft(true);
    }));
    v->addSubview(catcher_);
    connect(v, &View::frameChanged, this, [this] { layout(); });
    // The menu's view waits for the menu's first opening.
    if (left_ && left_->isViewLoaded())
        v->insertSubview(left_->view(), 0);
    if (center_)
        v->insertSubviewBelow(center_->view(), catcher_);
    layout();
}

QRectF SideMenuController::centerFrame(bool open) const
{
    QRectF b = const_cast<SideMenuController*>(this)->view()->bounds();
    // Opening shifts the centre right by the width minus leftSize_, e.g. 320 - 96 = 224, so 96
    // points stay visible; a leftSize_ wider than the view clamps the shift to 0.
    return open ? b.translated(std::max(0.0, b.width() - leftSize_), 0) : b;
}

void SideMenuController::layout()
{
    // During a slide the frames belong to the animation; finish calls layout again afterwards.
    if (!isViewLoaded() || animating_)
        return;
    QRectF b = view()->bounds();
    if (left_ && left_->isViewLoaded()) {
        left_->view()->setFrame(b);
        left_->view()->setViewHidden(!open_);
    }
    if (center_)
        center_->view()->setFrame(centerFrame(open_));
    if (catcher_) {
        catcher_->setFrame(centerFrame(open_));
        catcher_->setViewHidden(!open_);
        // Raised on every layout so that centre views inserted later never cover it.
        catcher_->raise();
    }
}

void SideMenuController::replace(QPointer<ViewController>& slot, ViewController* vc)
{
    if (slot == vc)
        return;
    const bool visible = isAppeared();
    ViewController* old = slot;
    // The centre always counts as shown, but the menu counts only while open, so replacing a
    // closed menu sends no appearance events.
    bool shown = (&slot == &center_) || open_;
    if (old) {
        if (visible && shown)
            old->beginAppearanceTransition(false, false);
        if (old->isViewLoaded())
            old->view()->removeFromSuperview();
        if (visible && shown)
            old->endAppearanceTransition();
        old->removeFromParentViewController();
        // The old screen is detached from this controller before its deferred deletion.
        old->deleteLater();
    }
    slot = vc;
    if (!vc)
        return;
    addChildViewController(vc);
    if (isViewLoaded()) {
        if (visible && shown)
            vc->beginAppearanceTransition(true, false);
        // A centre view goes under the catcher. A menu view goes to the back only if the menu is
        // open or its view is already loaded, so a closed new menu stays unloaded until it first
        // opens.
        if (&slot != &left_)
            view()->insertSubviewBelow(vc->view(), catcher_);
        else if (open_ || vc->isViewLoaded())
            view()->insertSubview(vc->view(), 0);
        layout();
        if (visible && shown)
            vc->endAppearanceTransition();
    }
}

void SideMenuController::setCenterViewController(ViewController* vc) { replace(center_, vc); }
void SideMenuController::setLeftViewController(ViewController* vc) { replace(left_, vc); }

void SideMenuController::setLeftSize(double points)
{
    // Negative sizes clamp to 0.
    leftSize_ = std::max(0.0, points);
    layout();
}

QList<ViewController*> SideMenuController::childrenForAppearance() const
{
    QList<ViewController*> out;
    if (center_)
        out << center_;
    // The menu receives forwarded appearance events only while it is open.
    if (left_ && open_)
        out << left_;
    return out;
}

void SideMenuController::openLeft(bool animated) { setOpen(true, animated); }
void SideMenuController::closeLeft(bool animated) { setOpen(false, animated); }
void SideMenuController::toggleLeft(bool animated) { setOpen(!open_, animated); }

void SideMenuController::setOpen(bool open, bool animated)
{
    // Does nothing when already in the requested state, while a slide is running, or when either
    // screen is missing.
    if (open == open_ || animating_ || !left_ || !center_)
        return;
    // Loads this controller's view first, because the menu view is inserted into it next.
    view();
    const bool visible = isAppeared();
    // A menu opened for the first time loads its view now, before its
    // appearance events.
    if (left_->view()->superview() != view())
        view()->insertSubview(left_->view(), 0);
    if (visible)
        left_->beginAppearanceTransition(open, animated);
    open_ = open;
    left_->view()->setFrame(view()->bounds());
    left_->view()->setViewHidden(false);
    // Raised above the centre, which may have been inserted after the catcher.
    catcher_->raise();
    // The catcher covers the centre at once, so no touch reaches the centre
    // while it moves or while the menu is open.
    catcher_->setViewHidden(false);
    // Closing also ends here: once open_ is false, the layout call in finish hides both the menu
    // and the catcher.
    auto finish = guard(this, [this, visible] {
        animating_ = false;
        layout();
        if (visible && left_)
            left_->endAppearanceTransition();
    });
    if (!animated) {
        finish();
        return;
    }
    animating_ = true;
    View* cv = center_->view();
    View* cc = catcher_;
    QRectF target = centerFrame(open);
    Animation::animate(
        kDuration, 0, Animation::Curve::EaseOut,
        [cv, cc, target] {
            cv->setFrame(target);
            // The catcher moves with the centre, so it keeps covering the centre for the whole
            // slide.
            cc->setFrame(target);
        },
        [finish](bool) { finish(); }, this);
}

} // namespace kit
