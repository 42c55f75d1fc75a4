#pragma once

#include "platform/net/HttpTask.h"
#include "tests/support/TestSupport.h"

namespace testing_support {

// A fence for HTTP: waits until every request sent so far has been answered
// (or cancelled) and its reply handled, so a check after it sees the effect
// of every reply already on its way, and a request that was wrongly sent has
// shown up in the stand-in's log. No fixed wait: it ends as soon as that holds.
inline bool httpSettled(double seconds = 10.0)
{
    return waitUntil([] { return kit::HttpTask::pendingCount() == 0; }, seconds);
}

} // namespace testing_support
