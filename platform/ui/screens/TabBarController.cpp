/*
 * Shows one child screen at a time above a tab bar, whose items are the children's tab bar items
 * in child order. Taps on the bar come back through setSelectedIndex. It swaps the shown view,
 * keeps the bar's selection in step, and hides the bar when the selected screen is a navigation
 * controller that asks for that. selected_ indexes the child list and is -1 when nothing is
 * chosen. layout puts the bar at the bottom and sizes the selected view to the space left above
 * it.
 */
#include "platform/ui/screens/TabBarController.h"

#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/screens/TabBar.h"
#include "platform/ui/view/TabBarItem.h"
#include "platform/ui/view/View.h"

namespace kit {

TabBarController::TabBarController(QObject* parent)
    : ViewController(parent)
{
}

void TabBarController::loadView()
{
    auto* v = new View(Screen::mainBounds());
    v->setBackgroundColor(QColor(255, 255, 255));
    setView(v);
    bar_ = new TabBar;
    v->addSubview(bar_);
    connect(bar_, &TabBar::itemTapped, this, [this](int i) {
        setSelectedIndex(i);
    });
    connect(v, &View::frameChanged, this, [this] { layout(); });
    // Children added before loading get their items now that the bar exists.
    refreshItems();
    layout();
}

TabBar* TabBarController::tabBar()
{
    // Loading the view is what creates bar_.
    view();
    return bar_;
}

QRectF TabBarController::childFrame() const
{
    QRectF b = const_cast<TabBarController*>(this)->view()->bounds();
    // With the bar shown, a height of 568 leaves 519 for the child; with it hidden, the child
    // takes the full bounds.
    return barHidden_ ? b : QRectF(0, 0, b.width(), std::max(0.0, b.height() - TabBar::kHeight));
}

void TabBarController::layout()
{
    if (!bar_)
        return;
    QRectF b = view()->bounds();
    // The bar keeps its place at the bottom even when hidden; only its visibility changes.
    bar_->setFrame(QRectF(0, b.height() - TabBar::kHeight, b.width(), TabBar::kHeight));
    bar_->setViewHidden(barHidden_);
    if (ViewController* vc = selectedViewController())
        vc->view()->setFrame(childFrame());
}

void TabBarController::refreshItems()
{
    // Before loading there is no bar yet, and loadView refreshes the items once it exists.
    if (!bar_)
        return;
    QList<TabBarItem*> items;
    for (ViewController* vc : childViewControllers())
        items.append(vc->tabBarItem());
    bar_->setItems(items);
    bar_->setSelectedIndex(selected_);
}

void TabBarController::setViewControllers(const QList<ViewController*>& vcs)
{
    for (ViewController* old : childViewControllers())
        if (!vcs.contains(old)) {
            if (old->isViewLoaded())
                old->view()->removeFromSuperview();
            old->removeFromParentViewController();
            old->deleteLater();
        }
    // Reset so that setSelectedIndex(0) below is not skipped as a repeat of the current index.
    selected_ = -1;
    for (ViewController* vc : vcs)
        addChildViewController(vc);
    refreshItems();
    if (!vcs.isEmpty())
        setSelectedIndex(0);
}

void TabBarController::addTab(ViewController* vc)
{
    if (!vc)
        return;
    addChildViewController(vc);
    refreshItems();
    // The first tab added becomes selected.
    if (selected_ < 0)
        setSelectedIndex(0);
}

ViewController* TabBarController::selectedViewController() const
{
    auto list = childViewControllers();
    return selected_ >= 0 && selected_ < list.size() ? list.at(selected_) : nullptr;
}

void TabBarController::setSelectedIndex(int index)
{
    auto list = childViewControllers();
    // Indexes out of range, and the index already selected, are ignored.
    if (index < 0 || index >= list.size() || index == selected_)
        return;
    view();
    ViewController* old = selectedViewController();
    ViewController* next = list.at(index);
    const bool visible = isAppeared();
    next->view(); // loaded before the appearance events, as for a push
    if (visible) {
        if (old)
            old->beginAppearanceTransition(false, false);
        next->beginAppearanceTransition(true, false);
    }
    selected_ = index;
    // Only the selected child's view stays in the hierarchy; the others are removed, not hidden.
    if (old && old->isViewLoaded())
        old->view()->removeFromSuperview();
    View* v = next->view();
    v->setFrame(childFrame());
    view()->insertSubviewBelow(v, bar_);
    bar_->setSelectedIndex(index);
    // A navigation controller decides from its whole stack; any other screen shows the bar.
    if (auto* nav = next->asNavigationController())
        setTabBarHidden(nav->hidesBottomBar());
    else
        setTabBarHidden(false);
    if (visible) {
        if (old)
            old->endAppearanceTransition();
        next->endAppearanceTransition();
    }
}

void TabBarController::setTabBarHidden(bool hidden)
{
    // Skips the relayout when nothing changes.
    if (barHidden_ == hidden)
        return;
    barHidden_ = hidden;
    layout();
}

QList<ViewController*> TabBarController::childrenForAppearance() const
{
    ViewController* vc = selectedViewController();
    return vc ? QList<ViewController*>{vc} : QList<ViewController*>{};
}

} // namespace kit
