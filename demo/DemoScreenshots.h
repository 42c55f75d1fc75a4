#pragma once

class AppDelegate;

// The demo's screenshots of the running application, each switched on by an
// environment variable naming where it goes (VELTORA_SCREENSHOT,
// VELTORA_SCREENSHOT_DATA, VELTORA_SCREENSHOT_ROOM), then the wallet, school
// and side-menu walks.
class DemoScreenshots {
public:
    static void schedule(AppDelegate* delegate);
};
