#pragma once

// Drives screens as a user would and reads what they show; shared by the
// screen suites (menu, login, viewer, host). Header-only: it needs the UI kit,
// which the core suites do not link.

#include "platform/core/time/Clock.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/overlays/AlertAction.h"
#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/text/TextView.h"
#include "platform/ui/view/ViewController.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <functional>
#include <string>
#include <tuple>

namespace testing_support {

// Types text into a field key by key, as on the keyboard: one key a
// character as the user sees it (an emoji or an accented letter is one key).
inline void type(kit::TextField* field, const QString& text)
{
    QTextBoundaryFinder keys(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype from = 0, to = keys.toNextBoundary(); to > 0; from = to, to = keys.toNextBoundary()) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text.mid(from, to - from));
        QApplication::sendEvent(field->editor(), &press);
    }
}

// Puts the focus in the field and enters text in one go, as a paste or a
// keyboard's committed word does (one key event carrying the whole text).
inline void paste(kit::TextField* field, const QString& text)
{
    field->becomeFirstResponder();
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(field->editor(), &press);
}

// Replaces what a text view holds with text entered in one go; answers
// whether the view holds exactly that text afterwards.
inline bool retype(kit::TextView* view, const QString& text)
{
    view->setText({});
    if (!text.isEmpty()) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
        QApplication::sendEvent(view->editor(), &press);
    }
    return view->text() == text;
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

// Waits on real time until a HUD on the window shows text.
inline bool waitForHud(const QWidget* window, const QString& text, double seconds = 10.0)
{
    return waitUntil([&] { return hudTexts(window).contains(text); }, seconds);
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

// The titles of an alert's buttons as they stand on screen: each row left
// to right, joined by " | ", rows from the top one a line.
inline std::string alertButtonLayout(kit::AlertController* alert)
{
    struct Placed {
        double y;
        double x;
        QString title;
    };
    QList<Placed> placed;
    for (kit::AlertAction* action : alert->actions()) {
        if (kit::Button* b = alert->buttonForAction(action->title())) {
            const QRectF r = b->convertRectToView(b->bounds(), nullptr);
            placed.append({r.center().y(), r.x(), action->title()});
        }
    }
    std::sort(placed.begin(), placed.end(),
              [](const Placed& a, const Placed& b) { return std::tie(a.y, a.x) < std::tie(b.y, b.x); });
    QString out;
    for (qsizetype i = 0; i < placed.size(); ++i) {
        if (i > 0)
            out += placed[i].y == placed[i - 1].y ? QStringLiteral(" | ") : QStringLiteral("\n");
        out += placed[i].title;
    }
    return out.toStdString();
}

// Taps action on the alert on screen, then lets the kit clock run for
// `after` seconds (its dismissal and what the action started). False when no
// alert is up or it has no such action.
inline bool answerAlert(const QString& action, double after = 1.0)
{
    kit::AlertController* alert = kit::AlertController::visibleAlert();
    if (!alert || !alert->tapAction(action))
        return false;
    kit::Clock::advance(after);
    return true;
}

} // namespace testing_support
