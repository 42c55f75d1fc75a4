#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

namespace kit {

class View;
class Window;
class NavigationItem;
class TabBarItem;
class NavigationController;
class TabBarController;
class SideMenuController;

// A screen: a lazily made view, appearance events, child controllers and
// modal presentation.
//
// Ownership: a controller is a QObject. A container owns its children; a
// presenter owns what it presents when that had no owner of its own, and
// deletes it (later) once it is dismissed. The controller owns its view.
//
// Presenting goes to the outermost container of the controller asked (as
// the platform does for full-screen presentation); a presentation shows
// the presented view over the whole window. Dismissing on a controller
// that presented something dismisses that and everything presented above
// it; dismissing on a presented controller (or a child of one) asks its
// presenter to dismiss it.
class ViewController : public QObject {
    Q_OBJECT
public:
    enum class ModalStyle { FullScreen, OverFullScreen };
    using Completion = std::function<void()>;

    explicit ViewController(QObject* parent = nullptr);
    ~ViewController() override;

    View* view();
    bool isViewLoaded() const { return !view_.isNull(); }
    void setView(View* view);

    QString title() const { return title_; }
    // Also the navigation item's and the tab bar item's title.
    void setTitle(const QString& title);
    NavigationItem* navigationItem();
    TabBarItem* tabBarItem();

    // Containment.
    ViewController* parentViewController() const { return parent_; }
    QList<ViewController*> childViewControllers() const;
    void addChildViewController(ViewController* child);
    void removeFromParentViewController();
    NavigationController* navigationController() const;
    TabBarController* tabBarController() const;
    bool hidesBottomBarWhenPushed() const { return hidesBottomBar_; }
    void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBar_ = hides; }

    // Modal presentation.
    ModalStyle modalPresentationStyle() const { return modalStyle_; }
    void setModalPresentationStyle(ModalStyle style) { modalStyle_ = style; }
    void presentViewController(ViewController* vc, bool animated, Completion completion = {});
    // What present() does while another presentation is shown or a
    // transition is under way: refuse (the screen is deleted), or present it
    // once the one shown has been dismissed and no transition is under way.
    enum class WhenBusy { Refuse, AfterOther };
    // Presents vc from this controller, taking ownership of it: either now,
    // or (AfterOther) queued behind what is shown, in order. A refused screen
    // is deleted at once; a queued one is deleted if this controller goes
    // before its turn. Returns vc while it is presented or queued, nullptr
    // when it was refused.
    ViewController* present(std::unique_ptr<ViewController> vc, bool animated,
                            WhenBusy whenBusy = WhenBusy::Refuse, Completion completion = {});
    void dismissViewController(bool animated, Completion completion = {});
    ViewController* presentedViewController() const;
    ViewController* presentingViewController() const;
    // The topmost controller presented above this one (this one if none).
    ViewController* topPresentedViewController();
    static constexpr double kTransitionDuration = 0.35;

    // Appearance: containers call these for their children.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    bool isAppeared() const { return appearance_ == Appearance::Appeared; }
    bool isTransitioning() const;
    // Runs fn once no presentation or dismissal involving this controller (or
    // the outermost container holding it) is under way: its own, its
    // presenter's, or the one it presents; at once if none is; the kit refuses to start one during another. Bound to this
    // controller: dropped if it goes first.
    void afterTransition(Completion fn);

    // The containers answer themselves here (no casts needed by callers).
    virtual NavigationController* asNavigationController() { return nullptr; }
    virtual TabBarController* asTabBarController() { return nullptr; }
    virtual SideMenuController* asSideMenuController() { return nullptr; }

signals:
    void viewLoaded();
    // A presentation or dismissal this controller took part in has ended
    // (after its completion ran).
    void transitionEnded();

protected:
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) {}
    virtual void viewDidAppear(bool animated) {}
    virtual void viewWillDisappear(bool animated) {}
    virtual void viewDidDisappear(bool animated) {}
    virtual void willMoveToParentViewController(ViewController* parent) {}
    virtual void didMoveToParentViewController(ViewController* parent) {}
    // The children that get this controller's appearance events.
    virtual QList<ViewController*> childrenForAppearance() const { return childViewControllers(); }

private:
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
    ViewController* outermost();
    bool busyPresenting();
    void presentQueued();
    struct Queued {
        QPointer<ViewController> vc;
        bool animated = false;
        Completion completion;
    };

    QPointer<View> view_;
    QString title_;
    QPointer<NavigationItem> navigationItem_;
    QPointer<TabBarItem> tabBarItem_;
    QPointer<ViewController> parent_;
    QList<QPointer<ViewController>> children_;
    QPointer<ViewController> presented_;
    QPointer<ViewController> presenting_;
    bool ownedByPresenter_ = false;
    QList<Queued> queued_;   // waiting to be presented from this controller
    bool queueWaits_ = false; // presentQueued() will run when the way is clear
    bool transitioning_ = false;
    bool hidesBottomBar_ = false;
    ModalStyle modalStyle_ = ModalStyle::FullScreen;
    Appearance appearance_ = Appearance::Disappeared;
    bool appearAnimated_ = false;
};

} // namespace kit
