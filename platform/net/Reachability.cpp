/*
 * A file-wide Registry is shared by every monitor. It holds the live monitors, the observers with
 * their context objects, and a simulated status that replaces measuring while it is set. A started
 * monitor polls every 2 seconds; check() compares the current status with last_ and, on a change,
 * emits reachabilityChanged and calls each observer whose context is alive. measure() reports only
 * NotReachable or ReachableViaWiFi.
 */
#include "platform/net/Reachability.h"

#include "platform/core/time/Timer.h"

#include <vector>

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace kit {

namespace {

struct Registry {
    std::vector<QPointer<Reachability>> monitors;
    std::vector<std::pair<QPointer<QObject>, std::function<void(Reachability*)>>> observers;
    bool simulated = false;
    Reachability::Status simulatedStatus = Reachability::NotReachable;
};

Registry& registry()
{
    static Registry r;
    return r;
}

} // namespace

Reachability::Reachability(QObject* parent)
    : QObject(parent)
{
    last_ = currentReachabilityStatus();
    registry().monitors.emplace_back(this);
}

Reachability::~Reachability()
{
    auto& m = registry().monitors;
    // Dead pointers are pruned along with this one.
    std::erase_if(m, [this](const QPointer<Reachability>& p) { return !p || p == this; });
}

Reachability* Reachability::reachabilityForInternetConnection(QObject* parent)
{
    return new Reachability(parent);
}

bool Reachability::startNotifier()
{
    if (started_)
        return true;
    started_ = true;
    // Re-read at start, so a change made while stopped is not reported as the first event.
    last_ = currentReachabilityStatus();
    timer_ = Timer::repeating(2.0, this, [this] { check(); }, RunLoopMode::Common);
    return true;
}

void Reachability::stopNotifier()
{
    started_ = false;
    if (timer_)
        timer_->invalidate();
}

Reachability::Status Reachability::currentReachabilityStatus() const
{
    const auto& r = registry();
    return r.simulated ? r.simulatedStatus : measure();
}

Reachability::Status Reachability::measure()
{
    // The system's own list, asked directly: the network engine is not
    // loaded for a look at the interfaces.
    ifaddrs* list = nullptr;
    // A failing getifaddrs counts as no network.
    if (::getifaddrs(&list) != 0)
        return NotReachable;
    Status status = NotReachable;
    for (const ifaddrs* i = list; i; i = i->ifa_next) {
        const unsigned flags = i->ifa_flags;
        // Only an up, running, non-loopback interface with an IPv4 or IPv6 address counts, and one
        // is enough.
        if (!(flags & IFF_UP) || !(flags & IFF_RUNNING) || (flags & IFF_LOOPBACK) || !i->ifa_addr)
            continue;
        const int family = i->ifa_addr->sa_family;
        if (family == AF_INET || family == AF_INET6) {
            status = ReachableViaWiFi;
            break;
        }
    }
    ::freeifaddrs(list);
    return status;
}

void Reachability::check()
{
    // Monitors that are not started also ignore simulated changes, since simulateStatus() reaches
    // them only through here.
    if (!started_)
        return;
    const Status now = currentReachabilityStatus();
    if (now == last_)
        return;
    last_ = now;
    emit reachabilityChanged(this);
    auto observers = registry().observers; // a handler may add observers
    for (auto& [ctx, fn] : observers)
        if (ctx)
            fn(this);
}

void Reachability::observeChanges(QObject* context, std::function<void(Reachability*)> handler)
{
    auto& o = registry().observers;
    // Observers whose context has been destroyed are pruned before each addition.
    std::erase_if(o, [](const auto& p) { return !p.first; });
    o.emplace_back(context, std::move(handler));
}

void Reachability::simulateStatus(Status status)
{
    auto& r = registry();
    r.simulated = true;
    r.simulatedStatus = status;
    // The monitors are copied because a handler run by check() may create or destroy monitors
    // while the loop runs.
    auto monitors = r.monitors;
    for (auto& m : monitors)
        if (m)
            m->check();
}

void Reachability::clearSimulatedStatus()
{
    auto& r = registry();
    r.simulated = false;
    auto monitors = r.monitors;
    for (auto& m : monitors)
        if (m)
            m->check();
}

} // namespace kit
