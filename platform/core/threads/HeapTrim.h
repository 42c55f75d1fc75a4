#pragma once

#include <functional>

namespace kit {

// Hands the heap's free pages back to the system once a burst of work has
// settled. The C library keeps what a burst frees (downloaded pictures
// decoded and scaled, large replies parsed) inside its arenas, one for each
// thread that allocated; only the top of the main thread's arena ever goes
// back by itself. So whoever ends such work says so, and once nothing more
// has ended for kSettle seconds the free pages of every arena are returned,
// on a worker thread.
class HeapTrim {
public:
    static constexpr double kSettle = 1.0;
    // Work that allocated and freed has ended. Main thread.
    static void afterWork();
    // Runs `drop` on the main thread before each trim: a cache lets go of
    // what nothing else holds, so that the trim gives that back too.
    static void beforeTrim(std::function<void()> drop);
    // Trims started so far.
    static int trims();
};

} // namespace kit
