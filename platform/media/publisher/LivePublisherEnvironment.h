#pragma once

namespace kit {

// Prepares the process for publishing: registers the report types and loads
// the media engine (which prepares FFmpeg's network layer). Every publishing
// session calls it when it is made; later calls only make sure the engine is
// there. Nothing calls it at start-up, so the engine loads with the first
// session.
class LivePublisherEnvironment {
public:
    static void initialize();
    static bool isInitialized();
};

} // namespace kit
