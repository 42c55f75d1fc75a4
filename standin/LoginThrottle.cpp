#include "standin/LoginThrottle.h"

#include "platform/core/time/Clock.h"

#include <algorithm>
#include <cmath>

namespace standin {

bool LoginThrottle::isLocked(const QString& username) const
{
    const auto it = runs_.constFind(username);
    return it != runs_.constEnd() && kit::Clock::now() < it->lockedUntil;
}

void LoginThrottle::noteWrong(const QString& username)
{
    Run& run = runs_[username];
    ++run.wrong;
    if (run.wrong < kFreeTries)
        return;
    const double lock = std::min(kLongestLock, kFirstLock * std::pow(2.0, std::min(run.wrong - kFreeTries, 10)));
    run.lockedUntil = kit::Clock::now() + lock;
}

} // namespace standin
