/*
 * Keeps wrong-login tallies per client and per client-and-username pair. isLocked consults the
 * client-wide tally first, then the pair's run; noteWrong feeds both; each table drops an entry
 * once the constructor's expiry time has passed.
 */
#include "standin/LoginThrottle.h"

#include "platform/core/time/Clock.h"

#include <algorithm>
#include <cmath>

namespace standin {

LoginThrottle::LoginThrottle()
    : runs_(kCapacity, [](const Run& r) { return std::max(r.lockedUntil, r.lastWrong + kRunMemory); }),
      clients_(kClientWindow, kClientWrongTries, kCapacity)
{
}

bool LoginThrottle::isLocked(const QString& client, const QString& username) const
{
    if (clients_.reached(client))
        return true;
    const Run* run = runs_.find(clientKey(client, username));
    return run && kit::Clock::now() < run->lockedUntil;
}

void LoginThrottle::noteWrong(const QString& client, const QString& username)
{
    clients_.note(client);
    Run& run = runs_.entry(clientKey(client, username));
    const kit::TimePoint now = kit::Clock::now();
    run.lastWrong = now;
    ++run.wrong;
    if (run.wrong < kFreeTries)
        return;
    // The lock doubles per wrong try past the free ones: the fifth locks 30 s, the sixth 60, the
    // ninth 480, and the tenth's 960 is held to 900.
    const double lock = std::min(kLongestLock, kFirstLock * std::pow(2.0, std::min(run.wrong - kFreeTries, 10)));
    run.lockedUntil = now + lock;
}

} // namespace standin
