#pragma once

namespace kit {

// The notifications the application posts (no object) as it goes to the
// background and comes back, for parts that pause their own work meanwhile.
struct ApplicationState {
    static constexpr const char* DidEnterBackgroundNotification = "ApplicationDidEnterBackgroundNotification";
    static constexpr const char* WillEnterForegroundNotification = "ApplicationWillEnterForegroundNotification";
};

} // namespace kit
