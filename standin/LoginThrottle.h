#pragma once

#include "standin/RateLimit.h"

#include <QString>
#include "platform/core/time/TimePoint.h"

namespace standin {

// Slows down guessing a password, where the guesses come from: the lock
// falls on the client that makes the wrong tries, not on the account, so
// that nobody can keep the holder of the right password out from elsewhere.
//
// Per client and username: after kFreeTries wrong passwords in a row, the
// pair is locked for kFirstLock seconds, and each further wrong password
// after a lock doubles the next lock, up to kLongestLock; a right password
// ends the run. Per client, across usernames: kClientWrongTries wrong
// passwords within kClientWindow seconds lock the client for every username
// until the oldest of them leaves the window. A run is forgotten kRunMemory
// seconds after its last wrong password once its lock is over, and neither
// table holds more than kCapacity entries. Time is the kit clock's.
class LoginThrottle {
public:
    static constexpr int kFreeTries = 5;
    static constexpr double kFirstLock = 30;
    static constexpr double kLongestLock = 900;
    static constexpr int kClientWrongTries = 20;
    static constexpr double kClientWindow = 600;
    static constexpr double kRunMemory = 3600;
    static constexpr int kCapacity = 10000;

    LoginThrottle();

    // Whether this client's logins of this username are refused for now,
    // right or wrong.
    bool isLocked(const QString& client, const QString& username) const;
    void noteWrong(const QString& client, const QString& username);
    void noteRight(const QString& client, const QString& username) { runs_.remove(clientKey(client, username)); }

    // Entries held (runs and clients), for checking the bound.
    int size() const { return runs_.size() + clients_.size(); }

private:
    struct Run {
        int wrong = 0;
        kit::TimePoint lockedUntil;
        kit::TimePoint lastWrong;
    };

    BoundedTable<Run> runs_;
    RecentEvents clients_;
};

} // namespace standin
