/*
 * Implements a screen controller that makes its view on first request, keeps a tree of parent and
 * child controllers, and runs modal presentation and dismissal. Presentation always goes from the
 * outermost controller of a tree. That controller records what it presents in presented_, and the
 * presented one points back through presenting_; presented controllers may present again, forming
 * a chain. Each present or dismiss sets transitioning_ on the controllers involved and runs
 * begin/endAppearanceTransition around an optional animation. It then emits transitionEnded, which
 * afterTransition and the present queue wait on before starting held-back work.
 */
#include "platform/ui/view/ViewController.h"

#include "platform/ui/view/Animation.h"
#include "platform/ui/view/NavigationItem.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/view/TabBarItem.h"
#include "platform/ui/view/View.h"
#include "platform/ui/view/Window.h"

#include <QDebug>
#include <memory>

namespace kit {

ViewController::ViewController(QObject* parent)
    : QObject(parent)
{
}

ViewController::~ViewController()
{
    if (parent_)
        parent_->children_.removeAll(QPointer<ViewController>(this));
    // What this controller presented goes with it.
    if (presented_ && presented_->ownedByPresenter_)
        delete presented_.data();
    // view_ is a QPointer, so a view already destroyed elsewhere makes this a delete of nullptr,
    // which does nothing.
    delete view_.data();
}

View* ViewController::view()
{
    if (!view_) {
        // An override may build a custom view through setView; if it leaves none, a blank view the
        // size of the main screen is made instead.
        loadView();
        if (!view_)
            setView(new View(Screen::mainBounds()));
        // These run once per load, after view_ is set, so overrides can call view() without
        // loading again.
        viewDidLoad();
        emit viewLoaded();
    }
    return view_;
}

void ViewController::setView(View* view)
{
    if (view_ == view)
        return;
    // The old view is not deleted; its back link is cleared only if it still names this
    // controller, so a view another controller has taken keeps that link.
    if (view_ && view_->controller_ == this)
        view_->controller_ = nullptr;
    view_ = view;
    if (view)
        view->controller_ = this;
}

void ViewController::loadView() { setView(new View(Screen::mainBounds())); }

void ViewController::setTitle(const QString& title)
{
    title_ = title;
    // Calling the getters makes either item if it is absent, so a title set here always creates
    // both.
    navigationItem()->setTitle(title);
    tabBarItem()->setTitle(title);
}

NavigationItem* ViewController::navigationItem()
{
    if (!navigationItem_) {
        // Made on first request with this as QObject parent; the current title is copied so an
        // item made after setTitle still matches.
        navigationItem_ = new NavigationItem(this);
        navigationItem_->setTitle(title_);
    }
    return navigationItem_;
}

TabBarItem* ViewController::tabBarItem()
{
    if (!tabBarItem_) {
        tabBarItem_ = new TabBarItem(this);
        tabBarItem_->setTitle(title_);
    }
    return tabBarItem_;
}

QList<ViewController*> ViewController::childViewControllers() const
{
    QList<ViewController*> out;
    // Entries for controllers deleted without leaving their parent have become null and are
    // skipped.
    for (const auto& c : children_)
        if (c)
            out.append(c);
    return out;
}

void ViewController::addChildViewController(ViewController* child)
{
    if (!child || child == this || child->parent_ == this)
        return;
    // A child of another container leaves it first, which fires its
    // didMoveToParentViewController(nullptr).
    if (child->parent_)
        child->removeFromParentViewController();
    child->willMoveToParentViewController(this);
    child->parent_ = this;
    // The QObject parent change makes this container delete the child along with itself.
    child->setParent(this);
    children_.append(child);
}

void ViewController::removeFromParentViewController()
{
    if (!parent_)
        return;
    // Kept in a local because parent_ is cleared before the QObject parent check below.
    ViewController* p = parent_;
    p->children_.removeAll(QPointer<ViewController>(this));
    parent_ = nullptr;
    // The QObject parent is dropped only if it is still the container; an owner set some other way
    // is left alone.
    if (parent() == p)
        setParent(nullptr);
    didMoveToParentViewController(nullptr);
}

NavigationController* ViewController::navigationController() const
{
    // Starts at parent_, so this controller is never checked: a navigation controller calling this
    // finds an outer one, if any.
    for (ViewController* p = parent_; p; p = p->parent_)
        if (auto* n = p->asNavigationController())
            return n;
    return nullptr;
}

TabBarController* ViewController::tabBarController() const
{
    for (ViewController* p = parent_; p; p = p->parent_)
        if (auto* t = p->asTabBarController())
            return t;
    return nullptr;
}

ViewController* ViewController::outermost()
{
    ViewController* c = this;
    while (c->parent_)
        c = c->parent_;
    return c;
}

ViewController* ViewController::presentedViewController() const
{
    const ViewController* c = this;
    // Only the outermost controller records presented_, so a child reports what its root presents.
    while (c->parent_)
        c = c->parent_;
    return c->presented_;
}

ViewController* ViewController::presentingViewController() const
{
    // This controller is checked too, and the first level with presenting_ set answers, so a child
    // of a presented controller finds its root's presenter.
    for (const ViewController* c = this; c; c = c->parent_)
        if (c->presenting_)
            return c->presenting_;
    return nullptr;
}

ViewController* ViewController::topPresentedViewController()
{
    ViewController* c = outermost();
    // Follows stacked presentations: if A presents B and B presents C, a call on A or any child of
    // A gives C.
    while (c->presented_)
        c = c->presented_;
    return c;
}

bool ViewController::isTransitioning() const { return transitioning_; }

void ViewController::afterTransition(Completion fn)
{
    ViewController* busy = nullptr;
    ViewController* top = outermost();
    // Checks this controller, its root, and the controllers on either side of the root's
    // presentation; the first busy one is waited on.
    for (ViewController* c : {this, top, top->presenting_.data(), top->presented_.data()})
        if (c && c->transitioning_) {
            busy = c;
            break;
        }
    if (!busy) {
        fn();
        return;
    }
    // Look again when that one ends: its completion may start another.
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = connect(busy, &ViewController::transitionEnded, this, [this, once, fn = std::move(fn)] {
        // The shared connection lets the lambda disconnect itself, so it fires once; with this as
        // context, it is dropped if this controller is destroyed first.
        disconnect(*once);
        // Checks again rather than running fn, since the completion before transitionEnded may
        // have started another transition.
        afterTransition(fn);
    });
}

void ViewController::presentViewController(ViewController* vc, bool animated, Completion completion)
{
    if (!vc)
        return;
    ViewController* presenter = outermost();
    // Only one presentation per root at a time, and none while the root is in a transition.
    if (presenter->presented_ || presenter->transitioning_) {
        qWarning() << "kit: cannot present" << vc << "on" << presenter << "which is already presenting";
        return;
    }
    // A controller already presented, inside a container, or the root itself is refused.
    if (vc->presenting_ || vc->parent_ || vc == presenter) {
        qWarning() << "kit: cannot present" << vc << "which is already shown elsewhere";
        return;
    }
    // isViewLoaded comes first, so a refusal does not make the presenter load a view only to find
    // no window.
    Window* win = presenter->isViewLoaded() ? presenter->view()->viewWindow() : nullptr;
    if (!win) {
        qWarning() << "kit: cannot present" << vc << "from" << presenter << "whose view is not in a window";
        return;
    }
    // Whatever is being typed ends first: the keyboard goes down, so the
    // presented screen (a sheet, an alert) shows above everything.
    View::endEditing(win);
    presenter->presented_ = vc;
    vc->presenting_ = presenter;
    // Only a parentless controller is taken over and marked, so dismissal deletes it later; a
    // controller with its own owner stays with that owner.
    if (!vc->parent()) {
        vc->setParent(presenter);
        vc->ownedByPresenter_ = true;
    }
    // Full screen slides up: in a window 800 high, the view starts at bounds moved down by 800 and
    // animates to bounds. Over full screen keeps the frame and fades alpha from 0 to 1.
    const bool full = vc->modalStyle_ == ModalStyle::FullScreen;
    const QRectF b = win->bounds();
    View* v = vc->view();
    // Reset, since a previous dismissal may have faded this view to 0.
    v->setAlpha(1.0);
    v->setFrame(animated && full ? b.translated(0, b.height()) : b);
    if (animated && !full)
        v->setAlpha(0.0);
    win->addSubview(v);
    // Only full screen makes the presenter disappear; over full screen leaves it appeared
    // underneath.
    if (full)
        presenter->beginAppearanceTransition(false, animated);
    vc->beginAppearanceTransition(true, animated);
    // Until finish clears this, further present and dismiss calls on this root are refused.
    presenter->transitioning_ = true;

    // Weak pointers let finish cope with either controller being deleted during the animation; the
    // completion runs only if both remain.
    QPointer<ViewController> p(presenter), presented(vc);
    auto finish = [p, presented, full, animated, completion] {
        if (p) {
            p->transitioning_ = false;
            if (full) {
                // Hidden under a full-screen presentation, as the platform
                // takes it out of the window.
                if (p->isViewLoaded() && presented && presented->presenting_ == p)
                    p->view()->setViewHidden(true);
                p->endAppearanceTransition();
            }
        }
        if (presented)
            presented->endAppearanceTransition();
        if (completion && p && presented)
            completion();
        // Emitted after the completion and after transitioning_ is cleared, so afterTransition
        // waiters find the root free.
        if (p)
            emit p->transitionEnded();
    };
    if (!animated) {
        finish();
        return;
    }
    // The completion ignores its bool argument, so finish runs the same however the animation
    // ends.
    Animation::animate(
        kTransitionDuration, 0, Animation::Curve::EaseOut,
        [v, b, full] {
            if (full)
                v->setFrame(b);
            else
                v->setAlpha(1.0);
        },
        [finish](bool) { finish(); }, presenter);
}

bool ViewController::busyPresenting()
{
    ViewController* top = outermost();
    // Anything presented counts as busy, so only this controller, the root and the root's
    // presenter need a transitioning_ check.
    if (top->presented_)
        return true;
    for (ViewController* c : {this, top, top->presenting_.data()})
        if (c && c->transitioning_)
            return true;
    return false;
}

ViewController* ViewController::present(std::unique_ptr<ViewController> vc, bool animated, WhenBusy whenBusy,
                                        Completion completion)
{
    if (!vc)
        return nullptr;
    // Ownership leaves the unique_ptr here; each path below queues raw, leaves it presented, or
    // deletes it.
    ViewController* raw = vc.release();
    // A non-empty queue also forces queuing, so a later call cannot overtake screens already
    // waiting.
    if (whenBusy == WhenBusy::AfterOther && (busyPresenting() || !queued_.isEmpty())) {
        raw->setParent(this); // goes with this controller if its turn never comes
        queued_.append({raw, animated, std::move(completion)});
        presentQueued();
        return raw;
    }
    presentViewController(raw, animated, std::move(completion));
    // presentViewController reports refusal only by a warning, so success is read back from the
    // link it sets.
    if (raw->presentingViewController())
        return raw;
    delete raw; // refused: another presentation is shown or under way
    return nullptr;
}

// Presents the first queued screen once nothing is shown from this
// controller and no transition is under way; a screen refused then (no
// window) is dropped and the next one tried.
void ViewController::presentQueued()
{
    // Entries whose screen has been deleted have become null and are dropped from the front.
    while (!queued_.isEmpty() && !queued_.first().vc)
        queued_.removeFirst();
    // queueWaits_ allows one pending wake-up at a time, so repeated calls do not stack
    // connections.
    if (queued_.isEmpty() || queueWaits_)
        return;
    ViewController* shown = outermost()->presented_;
    if (shown) {
        // Its dismissal ends with the presenter's transition report; a
        // screen deleted without one reports nothing but its going.
        queueWaits_ = true;
        auto once = std::make_shared<QList<QMetaObject::Connection>>();
        auto again = [this, once] {
            for (const auto& c : std::as_const(*once))
                disconnect(c);
            queueWaits_ = false;
            presentQueued();
        };
        // Queued connections run the retry on a later turn, after the emitting code ends;
        // whichever signal comes first disconnects both.
        once->append(connect(outermost(), &ViewController::transitionEnded, this, again, Qt::QueuedConnection));
        once->append(connect(shown, &QObject::destroyed, this, again, Qt::QueuedConnection));
        return;
    }
    if (busyPresenting()) {
        queueWaits_ = true;
        afterTransition([this] {
            queueWaits_ = false;
            presentQueued();
        });
        return;
    }
    Queued next = queued_.takeFirst();
    // Freed from this controller so the parentless check makes the presenter own it and delete it
    // when it is dismissed.
    next.vc->setParent(nullptr);
    if (!present(std::unique_ptr<ViewController>(next.vc.data()), next.animated, WhenBusy::Refuse,
                 std::move(next.completion)))
        qWarning() << "kit: a queued screen could not be presented from" << this;
    // Loops to set up a wait for the next entry, which now sees the screen just presented as
    // shown.
    presentQueued();
}

void ViewController::dismissViewController(bool animated, Completion completion)
{
    // If this tree's root presents nothing, the root of whoever presented this controller
    // dismisses instead, taking this controller and anything above it.
    ViewController* presenter = outermost();
    if (!presenter->presented_) {
        presenter = presentingViewController();
        if (presenter)
            presenter = presenter->outermost();
    }
    if (!presenter || !presenter->presented_) {
        qWarning() << "kit: nothing to dismiss from" << this;
        return;
    }
    if (presenter->transitioning_) {
        qWarning() << "kit: cannot dismiss while" << presenter << "is in a transition";
        return;
    }
    QList<QPointer<ViewController>> chain;
    // Lists each presented controller from the presenter's own up to the topmost: if the root
    // presents B and B presents C, chain is [B, C].
    for (ViewController* c = presenter->presented_; c; c = c->presented_)
        chain.append(c);
    ViewController* top = chain.last();
    // Whether the presenter reappears depends on the first link, the only one that could have
    // hidden it; the animation follows the top link's style.
    const bool full = chain.first()->modalStyle_ == ModalStyle::FullScreen;
    const bool topFull = top->modalStyle_ == ModalStyle::FullScreen;

    // Every link and the presenter are marked busy, so no new present or dismiss starts during the
    // animation.
    for (auto& c : chain)
        c->transitioning_ = true;
    presenter->transitioning_ = true;
    for (auto& c : chain)
        c->beginAppearanceTransition(false, animated);
    if (full) {
        if (presenter->isViewLoaded())
            presenter->view()->setViewHidden(false);
        presenter->beginAppearanceTransition(true, animated);
    }
    // Everything between stays out of sight while the top one leaves.
    for (auto& c : chain)
        if (c != top && c->isViewLoaded())
            c->view()->setViewHidden(true);

    QPointer<ViewController> p(presenter);
    // Each link's view leaves the window and is unhidden, its appearance ends, and both directions
    // of its presentation link are cleared.
    auto finish = [p, chain, full, completion] {
        for (const auto& c : chain) {
            if (!c)
                continue;
            c->transitioning_ = false;
            if (c->isViewLoaded()) {
                c->view()->removeFromSuperview();
                c->view()->setViewHidden(false);
            }
            c->endAppearanceTransition();
            if (c->presenting_ && c->presenting_->presented_ == c)
                c->presenting_->presented_ = nullptr;
            c->presenting_ = nullptr;
        }
        if (p) {
            p->transitioning_ = false;
            p->presented_ = nullptr;
            if (full)
                p->endAppearanceTransition();
        }
        // Only controllers this presenter took over are deleted, and later, so the signals below
        // still reach them.
        for (const auto& c : chain)
            if (c && c->ownedByPresenter_) {
                c->ownedByPresenter_ = false;
                c->setParent(nullptr);
                c->deleteLater();
            }
        if (completion && p)
            completion();
        // Sent only to those not busy again, so one whose completion started a new transition
        // reports when that one ends.
        for (const auto& c : chain)
            if (c && !c->transitioning_)
                emit c->transitionEnded();
        if (p && !p->transitioning_)
            emit p->transitionEnded();
    };
    // With no loaded top view there is nothing to animate, so teardown runs at once.
    if (!animated || !top->isViewLoaded()) {
        finish();
        return;
    }
    View* v = top->view();
    QRectF f = v->frame();
    Animation::animate(
        kTransitionDuration, 0, Animation::Curve::EaseIn,
        [v, f, topFull] {
            // Full screen slides down by its own height; over full screen fades out.
            if (topFull)
                v->setFrame(f.translated(0, f.height()));
            else
                v->setAlpha(0.0);
        },
        [finish](bool) { finish(); }, presenter);
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    if (appearing) {
        // A repeated begin in the same direction is ignored, so viewWillAppear is not called
        // twice.
        if (appearance_ == Appearance::Appeared || appearance_ == Appearance::Appearing)
            return;
        // Loads the view before viewWillAppear runs.
        view();
        appearance_ = Appearance::Appearing;
        // Kept for the matching viewDid call in endAppearanceTransition.
        appearAnimated_ = animated;
        viewWillAppear(animated);
    } else {
        if (appearance_ == Appearance::Disappeared || appearance_ == Appearance::Disappearing)
            return;
        appearance_ = Appearance::Disappearing;
        appearAnimated_ = animated;
        viewWillDisappear(animated);
    }
    // Children follow after this controller's own callback, parent first.
    for (ViewController* c : childrenForAppearance())
        c->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition()
{
    // An end with no open transition does nothing and does not reach the children.
    if (appearance_ == Appearance::Appearing) {
        appearance_ = Appearance::Appeared;
        viewDidAppear(appearAnimated_);
    } else if (appearance_ == Appearance::Disappearing) {
        appearance_ = Appearance::Disappeared;
        viewDidDisappear(appearAnimated_);
    } else {
        return;
    }
    for (ViewController* c : childrenForAppearance())
        c->endAppearanceTransition();
}

// Defined with the controller, which sets it: the base view knows
// controllers only by name.
ViewController* View::viewController() const { return controller_; }

} // namespace kit
