#pragma once

namespace kit {

// The live-stream publishing component's process-wide set-up, made once at
// start before any broadcast. The publisher asks isInitialized() before it
// opens a session. Calling it again does nothing more.
class PublishingEnvironment {
public:
    static void initialize();
    static bool isInitialized();
    static void reset();
};

} // namespace kit
