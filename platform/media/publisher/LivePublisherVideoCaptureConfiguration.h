#pragma once

#include "platform/media/engine/CaptureDevicePosition.h"

#include <QSize>

namespace kit {

// How the camera captures: picture size (portrait), frame rate, which camera
// and whether the front camera's preview is mirrored.
struct LivePublisherVideoCaptureConfiguration {
    QSize captureSize {480, 640};
    int videoFrameRate = 30;
    CaptureDevicePosition position = CaptureDevicePosition::Front;
    bool previewMirrorFrontFacing = true;

    static LivePublisherVideoCaptureConfiguration defaultConfiguration() { return {}; }
    bool operator==(const LivePublisherVideoCaptureConfiguration&) const = default;
};

} // namespace kit
