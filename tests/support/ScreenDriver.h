#pragma once

// Drives screens as a user would and reads what they show; shared by the
// screen suites (menu, login, viewer, host). Header-only: it needs the UI kit,
// which the core suites do not link.

#include "platform/core/Clock.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringList>
#include <functional>

namespace testing_support {

// Types text into a field key by key, as on the keyboard.
inline void type(kit::TextField* field, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field->editor(), &press);
    }
}

inline void backspace(kit::TextField* field)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(field->editor(), &press);
}

// The texts of the HUD messages shown on a window now.
inline QStringList hudTexts(const QWidget* window)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList out;
    if (!window)
        return out;
    for (auto* hud : window->findChildren<kit::ProgressHUD*>())
        if (hud->parent() && !hud->isViewHidden())
            out << hud->labelText();
    return out;
}

// An inner view found by its object name (screens name the views tests look at).
template <class T>
T* viewNamed(const QObject* root, const QString& name)
{
    return root ? root->findChild<T*>(name) : nullptr;
}

// Lets the transitions a controller takes part in end: steps the kit clock
// by a transition's length until its transitionEnded has come.
inline bool endTransitions(kit::ViewController* vc, int steps = 8)
{
    if (!vc)
        return false;
    bool ended = false;
    vc->afterTransition([&ended] { ended = true; });
    for (int i = 0; i < steps && !ended; ++i)
        kit::Clock::advance(kit::ViewController::kTransitionDuration);
    return ended;
}

// Waits on real time for pred while stepping the kit clock in small steps,
// for what follows clocked work (retries, delays) as well as replies.
inline bool waitStepping(const std::function<bool()>& pred, double seconds = 10.0, double step = 0.05)
{
    return waitUntil(
        [&] {
            if (pred())
                return true;
            kit::Clock::advance(step);
            return false;
        },
        seconds);
}

// The alert on screen that matches, once it is up and its presentation has
// ended; null if none came. Steps the clock while it waits (see waitStepping).
inline kit::AlertController* waitForAlert(const std::function<bool(kit::AlertController*)>& matches,
                                          double seconds = 10.0)
{
    kit::AlertController* found = nullptr;
    waitStepping(
        [&] {
            kit::AlertController* a = kit::AlertController::visibleAlert();
            if (a && a->presentingViewController() && matches(a)) {
                found = a;
                return true;
            }
            return false;
        },
        seconds);
    if (found && !endTransitions(found))
        return nullptr;
    return found;
}

} // namespace testing_support
