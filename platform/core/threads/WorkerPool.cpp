#include "platform/core/threads/WorkerPool.h"

#include <QThreadPool>

namespace kit {

namespace {
struct Pool : QThreadPool {
    Pool() { setMaxThreadCount(WorkerPool::kThreads); }
};
} // namespace

void WorkerPool::start(std::function<void()> fn)
{
    static Pool pool; // waits for its work when the program ends
    pool.start(std::move(fn));
}

} // namespace kit
