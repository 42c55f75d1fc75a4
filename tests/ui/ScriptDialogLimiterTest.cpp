// How many script dialogs a page gets before it is stopped, by how soon each
// is asked for after the one before was answered and how long the user reads.
#include "platform/core/time/Clock.h"
#include "platform/ui/web/ScriptDialogLimiter.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    double gap;  // from an answer to the next dialog being asked for
    double read; // from a dialog showing to its answer
    int shown;   // of 8 asked for
};

TEST(ScriptDialogLimiter, StopsAPageThatAsksAgainAtOnceHoweverSlowlyTheUserReads)
{
    const Case cases[] = {
        {"a loop answered at once", 0.0, 0.2, 3},
        {"a loop the user reads slowly", 0.0, 5.0, 3},
        {"a loop with a short pause", 0.5, 8.0, 3},
        {"taps now and then", 3.0, 2.0, 8},
        {"quick taps", 1.5, 0.5, 3}, // three within ten seconds
    };
    for (const Case& c : cases) {
        testing_support::VirtualClock clock;
        kit::ScriptDialogLimiter limiter;
        int shown = 0;
        for (int i = 0; i < 8; ++i) {
            kit::Clock::advance(c.gap);
            if (!limiter.allow())
                continue;
            ++shown;
            kit::Clock::advance(c.read);
            limiter.answered();
        }
        EXPECT_EQ(shown, c.shown) << c.name;
        EXPECT_EQ(limiter.isSuppressed(), c.shown < 8) << c.name;
        // A stopped page stays stopped.
        kit::Clock::advance(60);
        EXPECT_EQ(limiter.allow(), c.shown == 8) << c.name;
    }
}

} // namespace
