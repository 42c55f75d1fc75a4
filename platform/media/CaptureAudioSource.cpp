#include "platform/media/CaptureAudioSource.h"

#include "platform/media/CaptureMicrophoneSource.h"
#include "platform/media/CaptureToneSource.h"

namespace kit {

std::unique_ptr<CaptureAudioSource> CaptureAudioSource::createDefault()
{
    if (!qEnvironmentVariableIsSet("VELTORA_MICROPHONE_TONE") && CaptureMicrophoneSource::hasMicrophone())
        return std::make_unique<CaptureMicrophoneSource>();
    return std::make_unique<CaptureToneSource>();
}

} // namespace kit
