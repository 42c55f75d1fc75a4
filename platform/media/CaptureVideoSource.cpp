/*
 * Chooses a V4L2 camera when one exists and the test-pattern variable is unset, and a test pattern
 * otherwise. The capture clock is the real steady clock.
 */
#include "platform/media/CaptureVideoSource.h"

#include "platform/media/CaptureTestPatternSource.h"
#include "platform/media/CaptureV4L2Source.h"

#include <chrono>

namespace kit {

std::unique_ptr<CaptureVideoSource> CaptureVideoSource::createDefault(QSize size, int frameRate,
                                                                      CaptureDevicePosition position)
{
    if (!qEnvironmentVariableIsSet("VELTORA_CAMERA_TEST_PATTERN") && CaptureV4L2Source::hasCamera())
        return std::make_unique<CaptureV4L2Source>(size, frameRate, position);
    return std::make_unique<CaptureTestPatternSource>(size, frameRate, position);
}

double CaptureVideoSource::captureNow()
{
    using namespace std::chrono;
    // Reads steady_clock directly, not the kit Clock, so capture times never follow virtual time.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace kit
