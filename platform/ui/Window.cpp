/*
 * Top-level views that keep a process-wide list in creation order and a key-window pointer.
 * windows() sorts a copy of that list by level, keeping creation order within a level, and
 * lastWindow() takes its end. The root controller's view is placed as the bottom subview, sized to
 * the window, with appearance transitions only while the window is visible.
 */
#include "platform/ui/Window.h"

#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"

#include <QCloseEvent>
#include <algorithm>

namespace kit {

namespace {
QList<Window*>& allWindows()
{
    static QList<Window*> list;
    return list;
}
// A QPointer, so a destroyed key window leaves keyWindow() returning null.
QPointer<Window> g_key;
}

Window::Window(const QRectF& frame)
    : View(nullptr)
{
    // Top-level windows keep the system frame.
    setWindowFlag(Qt::FramelessWindowHint, false);
    setBackgroundColor(QColor(0, 0, 0));
    // An empty frame means the main screen's bounds.
    setFrame(frame.isEmpty() ? Screen::mainBounds() : frame);
    allWindows().append(this);
}

Window::~Window()
{
    allWindows().removeAll(this);
    // Deletes the controller only if it is still the window's child, as set in
    // setRootViewController.
    if (root_ && root_->parent() == this)
        delete root_.data();
}

void Window::setRootViewController(ViewController* vc)
{
    if (root_ == vc)
        return;
    // The old controller's view is removed only if it was ever loaded, so replacing a root never
    // forces a view to load.
    if (root_ && root_->isViewLoaded()) {
        root_->view()->removeFromSuperview();
    }
    root_ = vc;
    if (!vc)
        return;
    // An unparented controller is adopted and so destroyed with the window; one with a parent
    // stays with that parent.
    if (!vc->parent())
        vc->setParent(this);
    View* v = vc->view();
    v->setFrame(bounds());
    bool visible = isVisible();
    if (visible)
        vc->beginAppearanceTransition(true, false);
    // Index 0 keeps the root view below any other subviews of the window.
    insertSubview(v, 0);
    if (visible)
        vc->endAppearanceTransition();
}

void Window::makeKeyWindow() { g_key = this; }

void Window::makeKeyAndVisible()
{
    makeKeyWindow();
    // Showing an already visible window is skipped, so the root gets no second appearance
    // transition.
    if (!isVisible()) {
        bool appear = root_ && root_->isViewLoaded();
        if (appear)
            root_->beginAppearanceTransition(true, false);
        show();
        if (appear)
            root_->endAppearanceTransition();
    }
}

bool Window::isKeyWindow() const { return g_key == this; }

void Window::setWindowLevel(double level) { level_ = level; }

QList<Window*> Window::windows()
{
    QList<Window*> list = allWindows();
    // Stable sort: windows of equal level keep their creation order, so the newest of the highest
    // level comes last.
    std::stable_sort(list.begin(), list.end(),
                     [](Window* a, Window* b) { return a->windowLevel() < b->windowLevel(); });
    return list;
}

Window* Window::keyWindow() { return g_key.data(); }

Window* Window::lastWindow()
{
    auto list = windows();
    return list.isEmpty() ? nullptr : list.last();
}

void Window::layoutSubviews()
{
    // Only resizes the root view while it is still this window's subview.
    if (root_ && root_->isViewLoaded() && root_->view()->superview() == this)
        root_->view()->setFrame(bounds());
}

// Closing is always accepted.
void Window::closeEvent(QCloseEvent* e) { e->accept(); }

} // namespace kit
