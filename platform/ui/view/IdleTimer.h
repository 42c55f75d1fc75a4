#pragma once

namespace kit {

// The application's idle-timer switch. A phone dims and locks its screen when
// nobody touches it unless a screen (a playing live room) switches the idle
// timer off. A desktop has nothing to inhibit, so this is the flag alone,
// readable by whoever needs to know (tests among them). Main thread only.
class IdleTimer {
public:
    static bool isDisabled();
    static void setDisabled(bool disabled);
};

} // namespace kit
