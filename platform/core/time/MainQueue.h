#pragma once

#include <QObject>
#include <functional>

namespace kit {

// Work for the main thread. async may be called from any thread; the work
// runs on the main thread's event loop (also while a test advances the
// virtual clock). With a context, the work is dropped if the context object
// is gone by the time it would run.
class MainQueue {
public:
    static void async(std::function<void()> fn);
    static void async(QObject* context, std::function<void()> fn);
    // After `seconds` on the kit clock (common mode). From another thread the
    // delay is scheduled on the main thread.
    static void after(double seconds, QObject* context, std::function<void()> fn);
    // Runs fn on the main thread and waits for it (runs inline on the main thread).
    static void sync(std::function<void()> fn);
    static bool isMainThread();
};

} // namespace kit
