/*
 * Debounces trims: each afterWork replaces the pending single-shot timer. When the timer fires,
 * the drops registered by beforeTrim run on the main thread, and malloc_trim then runs on a
 * WorkerPool thread where glibc provides it.
 */
#include "platform/core/threads/HeapTrim.h"

#include "platform/core/time/Timer.h"
#include "platform/core/threads/WorkerPool.h"

#include <QCoreApplication>
#include <QPointer>
#include <atomic>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kit {

namespace {
QPointer<Timer> g_pending;
std::atomic<int> g_trims{0};
std::vector<std::function<void()>>& drops()
{
    static std::vector<std::function<void()>> d; // main thread
    return d;
}
} // namespace

void HeapTrim::beforeTrim(std::function<void()> drop)
{
    drops().push_back(std::move(drop));
}

void HeapTrim::afterWork()
{
    QObject* app = QCoreApplication::instance();
    if (!app)
        return;
    // Cancelling the pending timer restarts the wait, so calls at 0 s and 0.5 s give one trim at
    // 1.5 s.
    if (g_pending)
        g_pending->invalidate();
    g_pending = Timer::singleShot(kSettle, app, [] {
        ++g_trims;
        for (const auto& drop : drops())
            drop();
        WorkerPool::start([] {
#if defined(__GLIBC__)
            malloc_trim(0);
#endif
        });
    });
}

int HeapTrim::trims()
{
    return g_trims;
}

} // namespace kit
