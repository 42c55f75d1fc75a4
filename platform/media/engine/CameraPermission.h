#pragma once

#include <functional>

namespace kit {

// The camera permission of the application. A desktop asks nobody: the first
// request is granted unless a test (or the settings) scripted otherwise.
// VELTORA_CAMERA_PERMISSION=authorized|denied|restricted|notDetermined sets
// the status at start.
class CameraPermission {
public:
    enum class Status {
        NotDetermined,
        Restricted,
        Denied,
        Authorized,
    };

    static Status status();
    // Asks for the permission when it is not determined yet; the completion
    // runs once, on the main thread, with whether the camera is permitted.
    static void request(std::function<void(bool granted)> completion);

    // Scripting for tests: the status, the answer the next requests get, and
    // holding requests until answerPendingRequests().
    static void setStatus(Status status);
    static void setRequestAnswer(bool granted);
    static void setHoldsRequests(bool hold);
    static void answerPendingRequests(bool granted);
    static int requestCount();
    static void reset();
};

} // namespace kit
