#include "platform/core/threads/WorkerPool.h"

#include "platform/core/threads/SerialQueue.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <atomic>
#include <mutex>

namespace kit {

namespace {

struct Pool : QThreadPool {
    Pool() { setMaxThreadCount(WorkerPool::kThreads); }
};

Pool& pool()
{
    static Pool p;
    return p;
}

std::atomic<bool> g_ended {false};

// The pool's work reports to the main thread through the application object
// (a picture decoded, a reply parsed), so its threads must not outlive that
// object: as it goes (a post routine runs at the start of its destructor,
// also in programs that never enter the event loop), the work queued runs for
// up to the queues' exit bound, what has not started by then never does, and
// the idle threads end.
void endAtExit()
{
    if (!pool().waitForDone(int(SerialQueue::kExitBound * 1000)))
        pool().clear();
    g_ended = true;
}

} // namespace

void WorkerPool::start(std::function<void()> fn)
{
    static std::once_flag atExit;
    std::call_once(atExit, [] { qAddPostRoutine(endAtExit); });
    if (g_ended)
        return; // the application has gone: nothing could take its report
    pool().start(std::move(fn));
}

} // namespace kit
