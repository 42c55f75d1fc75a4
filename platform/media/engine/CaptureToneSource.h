#pragma once

#include "platform/media/engine/CaptureAudioSource.h"

namespace kit {

// The microphone of a machine without one: a sine tone.
class CaptureToneSource : public CaptureAudioSource {
public:
    explicit CaptureToneSource(double frequency = 440.0, double amplitude = 0.25);

    bool start(int sampleRate, int channels) override;
    void read(qint16* out, int frames) override;
    void stop() override {}
    QString name() const override { return QStringLiteral("tone"); }

private:
    double frequency_;
    double amplitude_;
    int sampleRate_ = 44100;
    int channels_ = 1;
    double phase_ = 0;
};

} // namespace kit
