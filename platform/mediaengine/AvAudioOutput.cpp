/*
 * Plays the player's decoded sound on Qt Multimedia's default output. The player writes into a
 * Buffer, a fixed-size ring of whole frames, and a QAudioSink pulls from it through BufferSource,
 * which pads with silence whenever the ring has less than asked. create() tries 48 kHz stereo
 * 16-bit, else takes the device's preferred format, and gives up unless that is Int16 or Float.
 * start() and stop() both empty the ring, so sound queued before them is never played.
 */
#include "platform/mediaengine/AvAudioOutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <algorithm>
#include <cstring>

namespace kit {

namespace {

// The pull side the sink reads from: never runs dry (silence fills gaps),
// so the sink keeps running through stalls of the stream.
class BufferSource : public QIODevice {
public:
    BufferSource(std::shared_ptr<LivePlayerAudioOutput::Buffer> buffer, QObject* parent)
        : QIODevice(parent), buffer_(std::move(buffer))
    {
    }
    bool isSequential() const override { return true; }
    // A constant 64 KiB whatever is buffered, since readData always fills the whole request.
    qint64 bytesAvailable() const override { return 1 << 16; }

protected:
    qint64 readData(char* data, qint64 maxlen) override
    {
        const qint64 frame = buffer_->bytesPerFrame();
        // Rounds the request down to whole frames: with 4 bytes per frame, a maxlen of 1030 reads
        // 1028. It answers n even when the ring held less, because read pads the rest with
        // silence.
        const qint64 n = maxlen - maxlen % frame;
        buffer_->read(data, size_t(n));
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    std::shared_ptr<LivePlayerAudioOutput::Buffer> buffer_;
};

} // namespace

LivePlayerAudioOutput::Buffer::Buffer(int sampleRate, int channels, SampleFormat format,
                                      double maxSeconds)
    : sampleRate_(sampleRate), channels_(channels), format_(format)
{
    // At 48000 Hz, 4 bytes per frame and 0.3 s this is 14400 frames, 57600 bytes.
    capacity_ = size_t(sampleRate * maxSeconds) * size_t(bytesPerFrame());
    data_.resize(capacity_);
}

void LivePlayerAudioOutput::Buffer::write(const char* data, size_t bytes)
{
    std::lock_guard lock(mutex_);
    if (capacity_ == 0)
        return;
    // A write bigger than the whole ring keeps only its newest capacity_ bytes.
    if (bytes > capacity_) {
        data += bytes - capacity_;
        bytes = capacity_;
    }
    // Drop the oldest sound to make room (whole frames, since the capacity
    // and every write are whole frames).
    const size_t over = size_ + bytes > capacity_ ? size_ + bytes - capacity_ : 0;
    // Example: capacity 100, size 90, a 30-byte write gives over 20, so head moves 20 bytes on,
    // size drops to 70 and ends at 100.
    head_ = (head_ + over) % capacity_;
    size_ -= over;
    size_t tail = (head_ + size_) % capacity_;
    // The copy splits in two where the free space wraps past the ring's end.
    size_t first = std::min(bytes, capacity_ - tail);
    std::memcpy(data_.data() + tail, data, first);
    std::memcpy(data_.data(), data + first, bytes - first);
    size_ += bytes;
}

size_t LivePlayerAudioOutput::Buffer::read(char* out, size_t bytes)
{
    std::lock_guard lock(mutex_);
    // A read takes at most what is buffered, in up to two pieces around the wrap.
    size_t n = std::min(bytes, size_);
    size_t first = std::min(n, capacity_ - head_);
    std::memcpy(out, data_.data() + head_, first);
    std::memcpy(out + first, data_.data(), n - first);
    // Skips the modulo when the capacity is zero (a zero-length buffer).
    if (capacity_)
        head_ = (head_ + n) % capacity_;
    size_ -= n;
    // Zeroes the unfilled rest of out; the return counts only real sound.
    std::memset(out + n, 0, bytes - n);
    return n;
}

size_t LivePlayerAudioOutput::Buffer::buffered() const
{
    std::lock_guard lock(mutex_);
    return size_;
}

void LivePlayerAudioOutput::Buffer::clear()
{
    std::lock_guard lock(mutex_);
    // Only the positions reset; the old bytes stay and are overwritten later.
    head_ = size_ = 0;
}

std::unique_ptr<LivePlayerAudioOutput> AvAudioOutput::create()
{
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return nullptr;
    QAudioFormat format;
    format.setSampleRate(48000);
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format))
        format = device.preferredFormat();
    SampleFormat ours;
    if (format.sampleFormat() == QAudioFormat::Int16)
        ours = SampleFormat::Int16;
    else if (format.sampleFormat() == QAudioFormat::Float)
        ours = SampleFormat::Float;
    else
        return nullptr;
    // A preferred format without a usable rate or channel count would give a zero-size ring.
    if (format.sampleRate() <= 0 || format.channelCount() <= 0)
        return nullptr;
    auto buffer = std::make_shared<Buffer>(format.sampleRate(), format.channelCount(), ours, 0.3);
    auto* sink = new QAudioSink(device, format);
    return std::unique_ptr<LivePlayerAudioOutput>(new AvAudioOutput(buffer, sink));
}

AvAudioOutput::AvAudioOutput(std::shared_ptr<Buffer> buffer, QAudioSink* sink)
    : buffer_(std::move(buffer)), sink_(sink)
{
    sink_->setParent(this);
    // The sink's own buffer is a tenth of a second: 48000 / 10 × 4 bytes = 19200 bytes.
    sink_->setBufferSize(buffer_->sampleRate() / 10 * buffer_->bytesPerFrame());
    source_ = new BufferSource(buffer_, this);
    source_->open(QIODevice::ReadOnly);
}

// Stops the sink before QObject destruction deletes it and the source, its children.
AvAudioOutput::~AvAudioOutput() { sink_->stop(); }

void AvAudioOutput::start()
{
    buffer_->clear();
    // On a sink already running, start only discards the buffered sound.
    if (sink_->state() == QAudio::StoppedState)
        sink_->start(source_);
}

void AvAudioOutput::stop()
{
    sink_->stop();
    buffer_->clear();
}

} // namespace kit
