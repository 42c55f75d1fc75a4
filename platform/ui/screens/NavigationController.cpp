/*
 * Keeps a stack of child screens under a navigation bar, and the last child is the one shown.
 * Pushes and pops insert or reveal screen views below the bar, refresh the bar through showBarFor
 * and the tab bar through updateBottomBar, and bracket the change with appearance transitions
 * while this controller is on screen. When animated, they slide the views and share a finish step.
 * busy_ is set during a slide: further pushes and pops return early, and layout leaves the top
 * view's frame alone. A popped screen leaves the child list at once but is deleted only after its
 * pop finishes.
 */
#include "platform/ui/screens/NavigationController.h"

#include "platform/core/time/Guard.h"
#include "platform/ui/view/Animation.h"
#include "platform/ui/screens/NavigationBar.h"
#include "platform/ui/view/NavigationItem.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/screens/TabBarController.h"
#include "platform/ui/view/View.h"

#include <QDebug>

namespace kit {

NavigationController::NavigationController(ViewController* root, QObject* parent)
    : ViewController(parent)
{
    // A root given here is pushed unanimated, and since the view is not loaded yet it only joins
    // the child list.
    if (root)
        pushViewController(root, false);
}

void NavigationController::loadView()
{
    auto* v = new View(Screen::mainBounds());
    setView(v);
    bar_ = new NavigationBar;
    v->addSubview(bar_);
    connect(v, &View::frameChanged, this, [this] { layout(); });
    // Screens pushed before the view existed: their views load with ours,
    // the top one shown.
    const auto stack = childViewControllers();
    for (ViewController* vc : stack) {
        View* child = vc->view();
        child->setFrame(contentFrame());
        // Every screen but the last starts hidden, and all of them get the content frame below the
        // bar.
        child->setViewHidden(vc != stack.last());
        // Inserting below the bar keeps the bar drawn over every screen.
        v->insertSubviewBelow(child, bar_);
    }
    if (!stack.isEmpty())
        showBarFor(stack.last());
    layout();
}

NavigationBar* NavigationController::navigationBar()
{
    // Calling view() loads the view if needed, and loadView is what creates bar_; without this, a
    // caller before loading would get nullptr.
    view();
    return bar_;
}

ViewController* NavigationController::topViewController() const
{
    auto list = childViewControllers();
    return list.isEmpty() ? nullptr : list.last();
}

QRectF NavigationController::contentFrame() const
{
    // The const_cast is needed because view() may load the view. Example: bounds of 320 by 568
    // with the bar shown give (0, 64, 320, 504), and with it hidden (0, 0, 320, 568); a height
    // below zero clamps to 0.
    QRectF b = const_cast<NavigationController*>(this)->view()->bounds();
    double top = barHidden_ ? 0 : NavigationBar::kHeight;
    return QRectF(0, top, b.width(), std::max(0.0, b.height() - top));
}

void NavigationController::layout()
{
    if (!bar_)
        return;
    QRectF b = view()->bounds();
    // A hidden bar is both hidden and moved up by its own height, so it sits above the view's top
    // edge.
    bar_->setFrame(QRectF(0, barHidden_ ? -NavigationBar::kHeight : 0, b.width(), NavigationBar::kHeight));
    bar_->setViewHidden(barHidden_);
    // While busy_ is set, the running slide owns the top view's frame; finish calls layout again
    // once the slide ends.
    if (ViewController* top = topViewController(); top && !busy_)
        top->view()->setFrame(contentFrame());
}

// The animated flag is ignored and the change is applied at once.
void NavigationController::setNavigationBarHidden(bool hidden, bool)
{
    barHidden_ = hidden;
    if (isViewLoaded())
        layout();
}

void NavigationController::showBarFor(ViewController* vc)
{
    auto list = childViewControllers();
    int i = list.indexOf(vc);
    // A screen above the root gets a back button titled with the title of the screen below it, and
    // that button pops this controller animated.
    if (i > 0) {
        navigationBar()->showItem(vc->navigationItem(), list.at(i - 1)->navigationItem()->title(),
                                  guard(this, [this] { popViewController(true); }));
    } else {
        // The root, a screen not on the stack, or nullptr is shown with no back button.
        navigationBar()->showItem(vc ? vc->navigationItem() : nullptr);
    }
}

bool NavigationController::hidesBottomBar() const
{
    // Any screen on the stack that asks for it hides the tab bar, not only the top one.
    for (ViewController* vc : childViewControllers())
        if (vc->hidesBottomBarWhenPushed())
            return true;
    return false;
}

void NavigationController::updateBottomBar()
{
    // Does nothing when this controller is not inside a tab bar controller.
    if (TabBarController* tabs = tabBarController())
        tabs->setTabBarHidden(hidesBottomBar());
}

QList<ViewController*> NavigationController::childrenForAppearance() const
{
    ViewController* top = topViewController();
    // Only the top screen receives forwarded appearance events.
    return top ? QList<ViewController*>{top} : QList<ViewController*>{};
}

ViewController* NavigationController::push(std::unique_ptr<ViewController> vc, bool animated)
{
    if (!vc)
        return nullptr;
    // Ownership moves to the raw pointer; after the push, the screen's parent shows whether the
    // push was taken.
    ViewController* raw = vc.release();
    pushViewController(raw, animated);
    if (raw->parentViewController() == this)
        return raw;
    // A push refused, for example while busy_ is set, deletes the screen here and returns nullptr.
    delete raw;
    return nullptr;
}

void NavigationController::pushViewController(ViewController* vc, bool animated)
{
    // Ignores nullptr, a screen already on this stack, and any push while a slide runs.
    if (!vc || vc->parentViewController() == this || busy_)
        return;
    if (!isViewLoaded()) {
        // Nothing is on screen yet (a tab not chosen so far): the screen's
        // view loads when ours does, as it would when the tab is first shown.
        addChildViewController(vc);
        return;
    }
    ViewController* old = topViewController();
    const bool visible = isAppeared();
    // A slide needs a screen to slide from and this controller on screen; otherwise the push
    // finishes synchronously.
    animated = animated && old && visible;
    addChildViewController(vc);
    View* v = vc->view();
    QRectF target = contentFrame();
    // An animated push starts one full width to the right, e.g. x 320 for a 320-wide view, and
    // slides to x 0.
    v->setFrame(animated ? target.translated(target.width(), 0) : target);
    view()->insertSubviewBelow(v, bar_);
    showBarFor(vc);
    updateBottomBar();
    // Appearance events fire only when this controller has appeared; finish ends them for both
    // screens.
    if (visible) {
        if (old)
            old->beginAppearanceTransition(false, animated);
        vc->beginAppearanceTransition(true, animated);
    }
    // The QPointers let finish skip any screen that was deleted before the slide ended.
    QPointer<ViewController> oldP(old), newP(vc);
    auto finish = [this, oldP, newP, visible] {
        busy_ = false;
        // The old view is hidden, not removed, so a later pop can reveal it again.
        if (oldP && oldP->isViewLoaded())
            oldP->view()->setViewHidden(true);
        if (visible) {
            if (oldP)
                oldP->endAppearanceTransition();
            if (newP)
                newP->endAppearanceTransition();
        }
        layout();
    };
    if (!animated) {
        finish();
        return;
    }
    busy_ = true;
    View* ov = old->view();
    QRectF of = ov->frame();
    // The old view drifts left by a third of its width, e.g. from x 0 to about -106.7 when 320
    // wide, while the new view slides over it.
    Animation::animate(
        kPushDuration, 0, Animation::Curve::EaseInOut,
        [v, ov, target, of] {
            v->setFrame(target);
            ov->setFrame(of.translated(-of.width() / 3, 0));
        },
        [finish](bool) { finish(); }, this);
}

ViewController* NavigationController::popViewController(bool animated)
{
    auto list = childViewControllers();
    // The root is never popped, and nothing happens while another push or pop is sliding.
    if (list.size() < 2 || busy_)
        return nullptr;
    ViewController* top = list.last();
    ViewController* below = list.at(list.size() - 2);
    const bool visible = isAppeared();
    animated = animated && visible;
    View* bv = below->view();
    QRectF target = contentFrame();
    // When animated, the screen below starts a third of a width to the left, which is where a push
    // left it.
    bv->setFrame(animated ? target.translated(-target.width() / 3, 0) : target);
    bv->setViewHidden(false);
    // The bar shows the screen below at once; the popped screen leaves the stack.
    top->removeFromParentViewController();
    // Making it a QObject child of this controller again keeps the popped screen owned until
    // removePopped deletes it.
    top->setParent(this); // still ours until deleted
    showBarFor(below);
    updateBottomBar();
    if (visible) {
        top->beginAppearanceTransition(false, animated);
        below->beginAppearanceTransition(true, animated);
    }
    QPointer<ViewController> topP(top), belowP(below);
    auto finish = [this, topP, belowP, visible] {
        busy_ = false;
        if (visible) {
            if (topP)
                topP->endAppearanceTransition();
            if (belowP)
                belowP->endAppearanceTransition();
        }
        // The view is removed and the screen deleted only after the slide and the appearance
        // events have ended.
        if (topP)
            removePopped(topP);
        layout();
    };
    if (!animated) {
        finish();
        // The returned pointer stays valid until the event loop runs the pending deleteLater.
        return top;
    }
    busy_ = true;
    View* tv = top->view();
    QRectF tf = tv->frame();
    Animation::animate(
        kPushDuration, 0, Animation::Curve::EaseInOut,
        [tv, bv, tf, target] {
            // The popped view leaves one full width to the right while the screen below returns to
            // the content frame.
            tv->setFrame(tf.translated(tf.width(), 0));
            bv->setFrame(target);
        },
        [finish](bool) { finish(); }, this);
    return top;
}

void NavigationController::removePopped(ViewController* vc)
{
    if (vc->isViewLoaded())
        vc->view()->removeFromSuperview();
    // Deferred deletion keeps the object alive for callers that still hold it in this turn of the
    // event loop.
    vc->deleteLater();
}

void NavigationController::popToRootViewController(bool animated)
{
    auto list = childViewControllers();
    if (list.size() < 2 || busy_)
        return;
    // The screens between go at once; the top one pops as usual.
    for (int i = 1; i < list.size() - 1; ++i) {
        ViewController* vc = list.at(i);
        vc->removeFromParentViewController();
        vc->setParent(this);
        // These middle screens lose their views at once and get no appearance events.
        removePopped(vc);
    }
    // With four screens, indices 1 and 2 are already gone, so this pop goes from the top straight
    // to the root.
    popViewController(animated);
}

} // namespace kit
