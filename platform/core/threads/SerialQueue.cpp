#include "platform/core/threads/SerialQueue.h"

#include <QCoreApplication>
#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace kit {

struct SerialQueue::State {
    QString label;
    std::mutex mutex;
    std::condition_variable cv;     // work added, or the queue stops
    std::condition_variable exitCv; // the thread left its loop
    std::deque<std::function<void()>> work;
    bool stopping = false; // takes no new work; the thread ends once the queue is empty
    bool exited = false;   // the thread has left its loop: nothing more runs
    std::thread thread;
    std::thread::id threadId;
    std::atomic<bool> joinClaimed = false;

    void run()
    {
        for (;;) {
            std::function<void()> fn;
            {
                std::unique_lock lock(mutex);
                cv.wait(lock, [this] { return stopping || !work.empty(); });
                if (work.empty())
                    break; // stopping and drained
                fn = std::move(work.front());
                work.pop_front();
            }
            fn();
        }
        std::lock_guard lock(mutex);
        exited = true;
        exitCv.notify_all();
    }

    // Claims the thread for one caller to join or let go.
    bool claim() { return !joinClaimed.exchange(true); }
};

namespace {

using Clock = std::chrono::steady_clock;
using StatePtr = std::shared_ptr<SerialQueue::State>;

// Every state whose thread has not been joined yet.
std::mutex registryMutex;
std::vector<StatePtr>& registry()
{
    static std::vector<StatePtr> states;
    return states;
}

void forget(const SerialQueue::State* s)
{
    std::lock_guard lock(registryMutex);
    auto& all = registry();
    all.erase(std::remove_if(all.begin(), all.end(), [s](const StatePtr& p) { return p.get() == s; }), all.end());
}

// Joins the threads of queues that ended by themselves (let go from their
// own work), so finished threads do not pile up.
void reapEnded()
{
    std::vector<StatePtr> ended;
    {
        std::lock_guard lock(registryMutex);
        auto& all = registry();
        for (auto it = all.begin(); it != all.end();) {
            bool done;
            {
                std::lock_guard stateLock((*it)->mutex);
                done = (*it)->exited;
            }
            if (done) {
                ended.push_back(*it);
                it = all.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const auto& s : ended)
        if (s->claim())
            s->thread.join(); // has left its loop: returns at once
}

void drainAtExit() { SerialQueue::drainAll(SerialQueue::kExitBound); }

// Stops s, waits for it until `until`, drops unstarted work past that, and
// joins (or, when a work item still runs, lets the thread go).
bool drainState(const StatePtr& s, Clock::time_point until)
{
    std::deque<std::function<void()>> dropped;
    bool ended;
    {
        std::unique_lock lock(s->mutex);
        s->stopping = true;
        s->cv.notify_all();
        ended = s->exitCv.wait_until(lock, until, [&] { return s->exited; });
        if (!ended)
            dropped.swap(s->work); // never starts
    }
    if (s->claim()) {
        if (ended) {
            s->thread.join();
        } else {
            qWarning("SerialQueue %s: work still running at its end; it is the last it runs",
                     qUtf8Printable(s->label));
            s->thread.detach();
        }
    }
    // Outside the lock and after the claim: a dropped item may hold the last
    // reference to its queue, whose destructor must not wait for the thread.
    dropped.clear();
    forget(s.get());
    return ended;
}

} // namespace

SerialQueue::SerialQueue(const QString& label)
    : state_(std::make_shared<State>())
{
    static std::once_flag atExit;
    std::call_once(atExit, [] { qAddPostRoutine(drainAtExit); });
    reapEnded();
    state_->label = label;
    state_->thread = std::thread([s = state_] { s->run(); });
    state_->threadId = state_->thread.get_id();
    std::lock_guard lock(registryMutex);
    registry().push_back(state_);
}

SerialQueue::~SerialQueue()
{
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->cv.notify_all();
    // From its own work the thread ends by itself once that work returns;
    // the next queue made (or the application's end) joins it.
    if (isCurrent())
        return;
    if (state_->claim())
        state_->thread.join();
    forget(state_.get());
}

void SerialQueue::async(std::function<void()> fn)
{
    {
        std::lock_guard lock(state_->mutex);
        if (state_->stopping)
            return; // ended: it never starts
        state_->work.push_back(std::move(fn));
    }
    state_->cv.notify_one();
}

void SerialQueue::sync(std::function<void()> fn)
{
    if (isCurrent()) {
        fn();
        return;
    }
    // Signalled when the work item goes: after it ran, or dropped unstarted.
    struct Done {
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
    };
    struct Signal {
        explicit Signal(std::shared_ptr<Done> done)
            : d(std::move(done))
        {
        }
        Signal(const Signal&) = delete;
        Signal& operator=(const Signal&) = delete;
        std::shared_ptr<Done> d;
        ~Signal()
        {
            std::lock_guard lock(d->m);
            d->done = true;
            d->cv.notify_all();
        }
    };
    auto done = std::make_shared<Done>();
    {
        auto signal = std::make_shared<Signal>(done);
        async([&fn, signal] { fn(); });
    }
    std::unique_lock lock(done->m);
    done->cv.wait(lock, [&] { return done->done; });
}

bool SerialQueue::isCurrent() const { return std::this_thread::get_id() == state_->threadId; }

QString SerialQueue::label() const { return state_->label; }

bool SerialQueue::drain(double seconds)
{
    if (isCurrent())
        return false; // cannot wait for itself
    const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    return drainState(state_, until);
}

bool SerialQueue::drainAll(double seconds)
{
    const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::vector<StatePtr> all;
    {
        std::lock_guard lock(registryMutex);
        all = registry();
    }
    bool ok = true;
    for (const auto& s : all)
        if (s->threadId != std::this_thread::get_id())
            ok = drainState(s, until) && ok;
    return ok;
}

int SerialQueue::threadsRunning()
{
    reapEnded();
    std::lock_guard lock(registryMutex);
    return int(registry().size());
}

} // namespace kit
