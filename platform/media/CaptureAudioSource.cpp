/*
 * Uses the media engine's microphone unless the tone variable is set; a missing engine or
 * microphone falls back to a generated tone source.
 */
#include "platform/media/CaptureAudioSource.h"

#include "platform/media/CaptureToneSource.h"
#include "platform/media/MediaEngine.h"

namespace kit {

std::unique_ptr<CaptureAudioSource> CaptureAudioSource::createDefault()
{
    if (!qEnvironmentVariableIsSet("VELTORA_MICROPHONE_TONE"))
        if (MediaEngine* engine = MediaEngine::shared())
            if (auto microphone = engine->makeMicrophone())
                return microphone;
    return std::make_unique<CaptureToneSource>();
}

} // namespace kit
