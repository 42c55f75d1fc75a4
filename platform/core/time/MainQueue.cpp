/*
 * Hands work to the main thread with queued calls on the application object or on a context
 * object. after() uses a kit Timer directly on the main thread; from other threads it first hops
 * to the main thread and then starts the timer there. sync() blocks the caller until the work has
 * run.
 */
#include "platform/core/time/MainQueue.h"

#include "platform/core/time/Timer.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QSemaphore>
#include <QThread>

namespace kit {

bool MainQueue::isMainThread()
{
    // With no application object, no thread counts as the main thread.
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void MainQueue::async(std::function<void()> fn)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn), Qt::QueuedConnection);
}

void MainQueue::async(QObject* context, std::function<void()> fn)
{
    // Qt drops a queued call whose receiver has been destroyed.
    QMetaObject::invokeMethod(context ? context : QCoreApplication::instance(), std::move(fn),
                              Qt::QueuedConnection);
}

void MainQueue::after(double seconds, QObject* context, std::function<void()> fn)
{
    if (isMainThread()) {
        Timer::singleShot(seconds, context, std::move(fn));
        return;
    }
    // A null context stays allowed and runs unbound. A context that is destroyed before the hop
    // lands drops the work, which the QPointer alone could not tell apart from null.
    QPointer<QObject> guard(context);
    bool hadContext = context != nullptr;
    async([seconds, guard, hadContext, fn = std::move(fn)]() mutable {
        if (hadContext && !guard)
            return;
        Timer::singleShot(seconds, guard.data(), std::move(fn));
    });
}

void MainQueue::sync(std::function<void()> fn)
{
    if (isMainThread()) {
        fn();
        return;
    }
    // Only reached off the main thread; a blocking queued call to the current thread's own object
    // would deadlock, hence the inline path above.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn), Qt::BlockingQueuedConnection);
}

} // namespace kit
