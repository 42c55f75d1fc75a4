#pragma once

namespace kit {
class Button;
}

// A send button's countdown: "5s", "4s", ... one second apart with touches
// off, then "发送" with touches on again; the background stays orange. The
// countdown lives with the button.
class ButtonCountdown {
public:
    static void startWithTimeInterval(kit::Button* button, double seconds);
};
