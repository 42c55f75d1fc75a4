/*
 * Chooses the camera for createDefault: the engine's camera, unless the test-pattern environment
 * variable is set or no camera can be made.
 */
#include "platform/media/engine/CaptureVideoSource.h"

#include "platform/media/engine/CaptureTestPatternSource.h"
#include "platform/media/engine/MediaEngine.h"

namespace kit {

std::unique_ptr<CaptureVideoSource> CaptureVideoSource::createDefault(QSize size, int frameRate,
                                                                      CaptureDevicePosition position)
{
    // shared() may load the engine library here. A missing engine or a missing camera both fall
    // through to the test pattern.
    if (!qEnvironmentVariableIsSet("VELTORA_CAMERA_TEST_PATTERN"))
        if (MediaEngine* engine = MediaEngine::shared())
            if (auto camera = engine->makeCamera(size, frameRate, position))
                return camera;
    return std::make_unique<CaptureTestPatternSource>(size, frameRate, position);
}

} // namespace kit
