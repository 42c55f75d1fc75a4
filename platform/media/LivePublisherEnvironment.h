#pragma once

namespace kit {

// Prepares the process for publishing (FFmpeg's network layer). Called once
// when the application builds its window; later calls do nothing, and a
// session prepares it on its own when nobody did.
class LivePublisherEnvironment {
public:
    static void initialize();
    static bool isInitialized();
};

} // namespace kit
