#pragma once

#include <QHash>
#include <QString>
#include "platform/core/time/TimePoint.h"

namespace standin {

// Slows down guessing a password: after kFreeTries wrong passwords in a row
// for one username, that username is locked for kFirstLock seconds, and each
// further wrong password after a lock doubles the next lock, up to kLongestLock.
// A right password ends the run. Time is the kit clock's.
class LoginThrottle {
public:
    static constexpr int kFreeTries = 5;
    static constexpr double kFirstLock = 30;
    static constexpr double kLongestLock = 900;

    // Whether logins of this username are refused for now, right or wrong.
    bool isLocked(const QString& username) const;
    void noteWrong(const QString& username);
    void noteRight(const QString& username) { runs_.remove(username); }

private:
    struct Run {
        int wrong = 0;
        kit::TimePoint lockedUntil;
    };
    QHash<QString, Run> runs_;
};

} // namespace standin
