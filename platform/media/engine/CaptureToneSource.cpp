/*
 * Generates a sine tone as interleaved 16-bit PCM and carries its phase across read() calls, so
 * buffers join continuously. start() resets the phase.
 */
#include "platform/media/engine/CaptureToneSource.h"

#include <cmath>

namespace kit {

CaptureToneSource::CaptureToneSource(double frequency, double amplitude)
    : frequency_(frequency)
    , amplitude_(amplitude)
{
}

bool CaptureToneSource::start(int sampleRate, int channels)
{
    sampleRate_ = sampleRate > 0 ? sampleRate : 44100;
    channels_ = channels > 0 ? channels : 1;
    phase_ = 0;
    return true;
}

void CaptureToneSource::read(qint16* out, int frames)
{
    const double step = 2 * M_PI * frequency_ / sampleRate_;
    for (int i = 0; i < frames; ++i) {
        const auto v = qint16(std::lround(std::sin(phase_) * amplitude_ * 32767));
        // Each frame writes one sample to every channel, so out must hold frames × channels
        // values.
        for (int c = 0; c < channels_; ++c)
            *out++ = v;
        phase_ = std::fmod(phase_ + step, 2 * M_PI);
    }
}

} // namespace kit
