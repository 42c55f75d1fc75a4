#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>

namespace kit {

// A microphone, read by the encoder as it needs samples (interleaved signed
// 16-bit). read() never blocks: what the device has not delivered yet reads
// as silence.
class CaptureAudioSource {
public:
    virtual ~CaptureAudioSource() = default;

    virtual bool start(int sampleRate, int channels) = 0;
    virtual void read(qint16* out, int frames) = 0;
    virtual void stop() = 0;
    virtual QString name() const = 0;

    // The machine's microphone when it has one, else a steady tone.
    static std::unique_ptr<CaptureAudioSource> createDefault();
};

} // namespace kit
