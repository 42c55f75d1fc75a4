#pragma once

namespace kit {

// How the microphone (or the tone that stands in for it) is captured.
struct LivePublisherAudioCaptureConfiguration {
    int channelsPerFrame = 1;

    static LivePublisherAudioCaptureConfiguration defaultConfiguration() { return {}; }
    bool operator==(const LivePublisherAudioCaptureConfiguration&) const = default;
};

} // namespace kit
