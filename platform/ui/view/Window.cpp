/*
 * Implements top-level windows: a process-wide list sorted by level on request, one key window
 * held weakly, a root controller whose view fills the window, and a hook that holds work back
 * until a window first paints. The root gets appearance events when its view enters a visible
 * window or when a hidden window is shown. FirstPaintWatch filters all application events until a
 * widget inside a Window paints, then runs the waiting functions on a later turn.
 */
#include "platform/ui/view/Window.h"

#include "platform/ui/graphics/Screen.h"
#include "platform/ui/view/ViewController.h"

#include "platform/core/time/MainQueue.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <vector>

namespace kit {

namespace {
QList<Window*>& allWindows()
{
    // Windows join in the constructor and leave in the destructor, so the list holds only live
    // windows in creation order.
    static QList<Window*> list;
    return list;
}
// Weak, so a destroyed key window reads as none.
QPointer<Window> g_key;

// Watches the application's paints until the first one of a window, then
// runs what waited for it once that paint (and the rest of the window's)
// is done.
class FirstPaintWatch : public QObject {
public:
    struct Waiter {
        QPointer<QObject> context;
        // Tells a waiter whose context has since died apart from one given no context, which still
        // runs.
        bool hadContext = false;
        std::function<void()> fn;
    };
    using Waiting = std::vector<Waiter>;

    static FirstPaintWatch& shared()
    {
        static auto* watch = new FirstPaintWatch; // lives as long as the process
        return *watch;
    }

    bool painted() const { return painted_; }

    void add(QObject* context, std::function<void()> fn)
    {
        if (!watching_) {
            watching_ = true;
            // The application-wide filter is installed on the first add only, and removed after
            // the first paint.
            QCoreApplication::instance()->installEventFilter(this);
        }
        waiting_.push_back({context, context != nullptr, std::move(fn)});
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !painted_) {
            auto* widget = qobject_cast<QWidget*>(watched);
            // Any widget whose top-level widget is a Window counts, not only the Window itself.
            if (widget && qobject_cast<Window*>(widget->window())) {
                painted_ = true;
                QCoreApplication::instance()->removeEventFilter(this);
                // Deferred so the waiters run after the paint pass ends.
                QTimer::singleShot(0, this, [this] { runWaiting(); });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void runWaiting()
    {
        // A function may add more: those run after the ones already here.
        while (!waiting_.empty()) {
            // Swapping the list out lets functions add waiters while it runs; those run in the
            // next round of the loop.
            Waiting now = std::exchange(waiting_, {});
            for (Waiter& w : now)
                if (w.context || !w.hadContext)
                    w.fn();
        }
    }

    Waiting waiting_;
    bool watching_ = false;
    bool painted_ = false;
};
}

void Window::afterFirstPaint(QObject* context, std::function<void()> fn)
{
    FirstPaintWatch& watch = FirstPaintWatch::shared();
    // Once painted, work goes straight to the main queue.
    if (watch.painted())
        MainQueue::async(context, std::move(fn));
    else
        watch.add(context, std::move(fn));
}

bool Window::hasPainted() { return FirstPaintWatch::shared().painted(); }

Window::Window(const QRectF& frame)
    : View(nullptr)
{
    setWindowFlag(Qt::FramelessWindowHint, false);
    setBackgroundColor(QColor(0, 0, 0));
    setFrame(frame.isEmpty() ? Screen::mainBounds() : frame);
    allWindows().append(this);
}

Window::~Window()
{
    allWindows().removeAll(this);
    // The root is deleted only when this window became its owner in setRootViewController.
    if (root_ && root_->parent() == this)
        delete root_.data();
}

void Window::setRootViewController(ViewController* vc)
{
    if (root_ == vc)
        return;
    // The old root's view leaves the window, but the old controller gets no disappearance events
    // and is not deleted.
    if (root_ && root_->isViewLoaded()) {
        root_->view()->removeFromSuperview();
    }
    root_ = vc;
    if (!vc)
        return;
    if (!vc->parent())
        vc->setParent(this);
    View* v = vc->view();
    v->setFrame(bounds());
    // Appearance runs only if the window is already on screen; otherwise makeKeyAndVisible sends
    // it when showing.
    bool visible = isVisible();
    if (visible)
        vc->beginAppearanceTransition(true, false);
    insertSubview(v, 0);
    if (visible)
        vc->endAppearanceTransition();
}

void Window::makeKeyWindow() { g_key = this; }

void Window::makeKeyAndVisible()
{
    makeKeyWindow();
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
    // The stable sort keeps creation order among windows of equal level.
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
    // Resized only while the root's view is still a direct subview.
    if (root_ && root_->isViewLoaded() && root_->view()->superview() == this)
        root_->view()->setFrame(bounds());
}

void Window::closeEvent(QCloseEvent* e) { e->accept(); }

// The base view names windows without knowing them: the walk up to the
// window is the window's to answer.
Window* View::viewWindow() const
{
    // Starts at the view itself, so a Window answers itself.
    for (QWidget* w = const_cast<View*>(this); w; w = w->parentWidget())
        if (auto* win = qobject_cast<Window*>(w))
            return win;
    return nullptr;
}

} // namespace kit
