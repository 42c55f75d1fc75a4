#pragma once

#include "platform/core/time/MainQueue.h"

#include <QObject>
#include <QPointer>
#include <memory>
#include <utility>

namespace kit {

// Binds a callable to its owner: the result calls `fn` with its arguments
// while `owner` lives and does nothing once it has gone. Make it and call it
// on the owner's thread (the main thread for screens and views); this is how
// a reply, an alert action or an animation's completion reaches a screen:
//
//     alert->addAction(title, style, kit::guard(this, [this](kit::AlertAction*) { leave(); }));
template <class F>
auto guard(QObject* owner, F fn)
{
    return [alive = QPointer<QObject>(owner), fn = std::move(fn)](auto&&... args) {
        if (alive)
            fn(std::forward<decltype(args)>(args)...);
    };
}

// The same for a report that comes from another thread (a worker's progress,
// a publisher's state): each call, from any thread, hops to the main thread
// with copies of its arguments and runs `fn` there if `owner` still lives.
// Make it on the main thread, where the owner lives.
template <class F>
auto guardOnMain(QObject* owner, F fn)
{
    struct State {
        QPointer<QObject> owner;
        F fn;
    };
    auto state = std::make_shared<State>(State{owner, std::move(fn)});
    return [state](auto... args) {
        MainQueue::async([state, args...]() mutable {
            if (state->owner)
                state->fn(args...);
        });
    };
}

} // namespace kit
