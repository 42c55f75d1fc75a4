#pragma once

namespace kit {

// Which camera a capture source shows.
enum class CaptureDevicePosition {
    Front,
    Back,
};

} // namespace kit
