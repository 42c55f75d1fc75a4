/*
 * Picks the default microphone: the engine's own unless VELTORA_MICROPHONE_TONE is set, falling
 * back to a generated tone when there is no engine or it offers no microphone.
 */
#include "platform/media/engine/CaptureAudioSource.h"

#include "platform/media/engine/CaptureToneSource.h"
#include "platform/media/engine/MediaEngine.h"

namespace kit {

std::unique_ptr<CaptureAudioSource> CaptureAudioSource::createDefault()
{
    // The variable's presence alone forces the tone; its value is not read.
    if (!qEnvironmentVariableIsSet("VELTORA_MICROPHONE_TONE"))
        if (MediaEngine* engine = MediaEngine::shared())
            if (auto microphone = engine->makeMicrophone())
                return microphone;
    return std::make_unique<CaptureToneSource>();
}

} // namespace kit
