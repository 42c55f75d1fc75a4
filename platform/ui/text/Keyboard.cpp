/*
 * Runs the one shared simulated keyboard. show and hide slide a KeyboardPanel into or out of the
 * bottom of a window and post the will notifications to the default notification centre at once;
 * the did notifications follow after a timer as long as the animation. A generation counter lets a
 * later show or hide cancel the did posts of an earlier call that are still pending. observe turns
 * those notifications back into KeyboardChange values and keeps each entry's tokens so remove and
 * removeAll can unregister them. An event filter on the panel's window queues a re-raise of the
 * panel whenever a child is added to that window.
 */
#include "platform/ui/text/Keyboard.h"

#include "platform/core/time/Timer.h"
#include "platform/ui/view/Animation.h"
#include "platform/ui/text/KeyboardPanel.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/view/View.h"

#include <QChildEvent>
#include <QWidget>

namespace kit {


bool Keyboard::eventFilter(QObject* watched, QEvent* event)
{
    // A view added to the window while the keyboard is up (a screen
    // presented, a view built late) goes beneath it, as under the phone's
    // keyboard; once the adding is done, the panel comes back on top.
    if (event->type() == QEvent::ChildAdded && panel_ && watched == panel_->parentWidget()
        && static_cast<QChildEvent*>(event)->child() != panel_ && !raisePending_) {
        // Folds many children added in one pass into a single queued raise; keepOnTop clears the
        // flag.
        raisePending_ = true;
        // Queued so the raise runs once control is back in the event loop, after the code adding
        // the child has finished.
        QMetaObject::invokeMethod(this, [this] { keepOnTop(); }, Qt::QueuedConnection);
    }
    // The base filter answers false, so the window still handles the added child as usual.
    return QObject::eventFilter(watched, event);
}

void Keyboard::keepOnTop()
{
    // Cleared before the early return too, so the next added child can always queue another pass.
    raisePending_ = false;
    // A keyboard on its way down stays beneath what was just added.
    if (!panel_ || panel_->isViewHidden() || !shown_)
        return;
    // The panel is raised first and the marked widgets after it, so those end up above the panel.
    panel_->raise();
    // HUD messages stay above it, as they go to the topmost window.
    for (QObject* child : panel_->parentWidget()->children())
        if (auto* above = qobject_cast<QWidget*>(child); above && above->property(kAboveKeyboard).toBool())
            above->raise();
}

namespace {
// Set by the text inputs through setTypingTarget; while it is null, typingTarget answers nullptr.
QWidget* (*typingTargetOfInputs)() = nullptr;
}

void Keyboard::setTypingTarget(QWidget* (*target)()) { typingTargetOfInputs = target; }

QWidget* Keyboard::typingTarget() { return typingTargetOfInputs ? typingTargetOfInputs() : nullptr; }

void Keyboard::inputChanged()
{
    // Before the first show there is no panel, and show refreshes the keys anyway.
    if (panel_)
        panel_->refresh();
}

View* Keyboard::panel() const { return panel_; }
KeyboardPanel* Keyboard::keys() const { return panel_; }

QString KeyboardChange::name(Kind kind)
{
    switch (kind) {
    case WillShow: return QStringLiteral("KeyboardWillShow");
    case DidShow: return QStringLiteral("KeyboardDidShow");
    case WillHide: return QStringLiteral("KeyboardWillHide");
    case DidHide: return QStringLiteral("KeyboardDidHide");
    case WillChangeFrame: return QStringLiteral("KeyboardWillChangeFrame");
    case DidChangeFrame: return QStringLiteral("KeyboardDidChangeFrame");
    }
    // Reached only by a value outside the enum, since the switch names every Kind.
    return {};
}

Keyboard* Keyboard::shared()
{
    // Created on the first call and never deleted.
    static Keyboard* keyboard = new Keyboard();
    return keyboard;
}

std::optional<KeyboardChange> KeyboardChange::fromNotification(const Notification& n)
{
    // A notification of any other name gives nullopt; missing user-info keys convert to a null
    // rect and a duration of 0.
    for (Kind kind : {WillShow, DidShow, WillHide, DidHide, WillChangeFrame, DidChangeFrame}) {
        if (name(kind) == n.name)
            return KeyboardChange{kind, n.userInfo.value("beginFrame").toRectF(),
                                  n.userInfo.value("endFrame").toRectF(),
                                  n.userInfo.value("duration").toDouble()};
    }
    return std::nullopt;
}

int Keyboard::observe(QObject* context, Observer observer)
{
    // Entries whose context has been destroyed (the QPointer reads null) are dropped before a new
    // one is added.
    std::erase_if(observers_, [](const Entry& e) { return !e.context; });
    Entry entry{nextId_++, context, {}};
    auto& center = NotificationCenter::defaultCenter();
    // One registration per kind, each with its own token, all calling the same observer.
    for (auto kind : {KeyboardChange::WillChangeFrame, KeyboardChange::WillShow, KeyboardChange::WillHide,
                      KeyboardChange::DidChangeFrame, KeyboardChange::DidShow, KeyboardChange::DidHide}) {
        entry.tokens.push_back(center.observe(KeyboardChange::name(kind), context,
                                              [observer](const Notification& n) {
                                                  if (auto change = KeyboardChange::fromNotification(n))
                                                      observer(*change);
                                              },
                                              this));
    }
    observers_.push_back(std::move(entry));
    // Ids start at 1 and only grow, so none is handed out twice.
    return observers_.back().id;
}

void Keyboard::remove(int id)
{
    // An unknown id matches nothing and changes nothing.
    for (const Entry& e : observers_)
        if (e.id == id)
            for (auto token : e.tokens)
                NotificationCenter::defaultCenter().remove(token);
    std::erase_if(observers_, [id](const Entry& e) { return e.id == id; });
}

void Keyboard::removeAll(QObject* context)
{
    // A null context matches the entries whose context has already died.
    for (const Entry& e : observers_)
        if (e.context == context)
            for (auto token : e.tokens)
                NotificationCenter::defaultCenter().remove(token);
    std::erase_if(observers_, [context](const Entry& e) { return e.context == context; });
}

QRectF Keyboard::shownFrame() const
{
    // For a 390 by 844 main screen the shown frame is (0, 628, 390, 216) and the hidden one is (0,
    // 844, 390, 216): the same size, one keyboard height lower.
    const QSizeF screen = Screen::mainSize();
    return QRectF(0, screen.height() - kHeight, screen.width(), kHeight);
}

QRectF Keyboard::hiddenFrame() const
{
    const QSizeF screen = Screen::mainSize();
    return QRectF(0, screen.height(), screen.width(), kHeight);
}

// Answers the end state at once, even while the panel is still sliding.
QRectF Keyboard::frame() const { return shown_ ? shownFrame() : hiddenFrame(); }

void Keyboard::post(KeyboardChange::Kind kind, const QRectF& from, const QRectF& to)
{
    NotificationCenter::defaultCenter().post(
        KeyboardChange::name(kind), this,
        {{"beginFrame", from}, {"endFrame", to}, {"duration", kAnimationDuration}});
}

void Keyboard::show(QWidget* window)
{
    // A repeated show posts nothing, so observers never see two shows in a row.
    if (shown_)
        return;
    shown_ = true;
    // Makes a did-hide timer still pending from an earlier hide find a stale generation and post
    // nothing.
    const quint64 generation = ++generation_;
    if (window) {
        // Moving to another window takes the filter off the old window and deletes the old panel
        // later.
        if (!panel_ || panel_->parentWidget() != window) {
            if (panel_) {
                panel_->parentWidget()->removeEventFilter(this);
                panel_->deleteLater();
            }
            panel_ = new KeyboardPanel(window);
            window->installEventFilter(this);
        }
        // Refreshed before it appears, so the keys match the input now editing.
        panel_->refresh();
        const double h = window->height();
        // Placed just below the window without animation, so the slide starts there: in a window
        // 844 high it goes from y 844 to y 628.
        Animation::performWithoutAnimation(
            [&] { panel_->setFrame(QRectF(0, h, window->width(), kHeight)); });
        panel_->setViewHidden(false);
        keepOnTop();
        Animation::animate(kAnimationDuration, [this, h, w = window->width()] {
            panel_->setFrame(QRectF(0, h - kHeight, w, kHeight));
        });
    }
    // Posted even without a window; the frames are the screen's, not the window's.
    const QRectF from = hiddenFrame(), to = shownFrame();
    post(KeyboardChange::WillChangeFrame, from, to);
    post(KeyboardChange::WillShow, from, to);
    Timer::singleShot(kAnimationDuration, this, [this, generation, from, to] {
        if (generation != generation_)
            return;
        post(KeyboardChange::DidChangeFrame, from, to);
        post(KeyboardChange::DidShow, from, to);
    });
}

void Keyboard::hide()
{
    if (!shown_)
        return;
    shown_ = false;
    const quint64 generation = ++generation_;
    // Slides the panel down by its own height from its current frame.
    if (panel_) {
        const QRectF f = panel_->frame();
        Animation::animate(kAnimationDuration, [this, f] { panel_->setFrame(f.translated(0, f.height())); });
    }
    const QRectF from = shownFrame(), to = hiddenFrame();
    post(KeyboardChange::WillChangeFrame, from, to);
    post(KeyboardChange::WillHide, from, to);
    Timer::singleShot(kAnimationDuration, this, [this, generation, from, to] {
        if (generation != generation_)
            return;
        // The panel is hidden only after the slide, and only if no show came in between.
        if (panel_)
            panel_->setViewHidden(true);
        post(KeyboardChange::DidChangeFrame, from, to);
        post(KeyboardChange::DidHide, from, to);
    });
}

} // namespace kit
