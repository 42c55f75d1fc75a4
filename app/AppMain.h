#pragma once

#include <functional>

class AppDelegate;

// The application's run: the web engine prepared before the application
// object, fonts, the delegate launched, URLs from the command line and the
// desktop handed to it, then the event loop until the last window closes.
// The demo runs the same application with its walks added once it has
// launched.
class AppMain {
public:
    using Launched = std::function<void(AppDelegate*)>;
    static int run(int argc, char** argv, const Launched& launched = {});
};
