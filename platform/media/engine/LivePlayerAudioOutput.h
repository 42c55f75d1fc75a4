#pragma once

#include <memory>
#include <mutex>
#include <vector>

namespace kit {

// Sound of a live player: an audio sink on the default output that pulls
// PCM from a small buffer the player's worker fills. Made by the media
// engine only when the machine has an audio output (create() answers null
// otherwise), so a machine without one plays silently.
class LivePlayerAudioOutput {
public:
    enum class SampleFormat { Int16, Float };

    // Filled by the worker thread, drained by the sink. Bounded: when the
    // sink falls behind, the oldest sound is dropped so the sound stays live.
    // (Implemented with the engine, which is its only user besides tests.)
    class Buffer {
    public:
        Buffer(int sampleRate, int channels, SampleFormat format, double maxSeconds);
        int sampleRate() const { return sampleRate_; }
        int channels() const { return channels_; }
        SampleFormat format() const { return format_; }
        int bytesPerFrame() const { return channels_ * (format_ == SampleFormat::Float ? 4 : 2); }
        void write(const char* data, size_t bytes);
        // Fills `bytes` bytes: buffered sound first, silence after it.
        size_t read(char* out, size_t bytes);
        size_t buffered() const;
        void clear();

    private:
        int sampleRate_;
        int channels_;
        SampleFormat format_;
        size_t capacity_;
        mutable std::mutex mutex_;
        std::vector<char> data_;
        size_t head_ = 0;  // read position
        size_t size_ = 0;
    };

    // Loads the media engine; null without an audio output.
    static std::unique_ptr<LivePlayerAudioOutput> create();
    virtual ~LivePlayerAudioOutput() = default;

    virtual std::shared_ptr<Buffer> buffer() const = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
};

} // namespace kit
