#pragma once

namespace kit {

// The published audio: AAC at this sample rate, bit rate and channel count.
struct LivePublisherAudioStreamingConfiguration {
    int sampleRate = 44100;
    int bitRate = 96000;
    int channels = 1;

    static LivePublisherAudioStreamingConfiguration defaultConfiguration() { return {}; }
    bool operator==(const LivePublisherAudioStreamingConfiguration&) const = default;
};

} // namespace kit
