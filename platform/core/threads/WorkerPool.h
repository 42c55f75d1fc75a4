#pragma once

#include <functional>

namespace kit {

// The threads for short work taken off the main thread: decoding a
// downloaded picture, parsing a large reply. There are two at most, so a page
// of pictures that arrives at once waits its turn here instead of starting a
// thread per core, each with a stack and a heap arena of its own that the
// process keeps for the rest of its life. A thread left idle for half a
// minute ends.
//
// The pool ends with the application object, before it goes: what is queued
// then runs for up to SerialQueue::kExitBound, the rest never starts, and
// work added afterwards never starts either. Whatever the work reports to the
// main thread must be guarded (guardOnMain).
class WorkerPool {
public:
    static constexpr int kThreads = 2;
    static void start(std::function<void()> fn);
};

} // namespace kit
