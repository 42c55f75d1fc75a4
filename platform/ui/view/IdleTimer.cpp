/*
 * Holds the idle-timer switch in one file-local flag that the two static calls read and set.
 */
#include "platform/ui/view/IdleTimer.h"

namespace kit {

namespace {
bool idleTimerDisabled = false;
}

bool IdleTimer::isDisabled() { return idleTimerDisabled; }
void IdleTimer::setDisabled(bool disabled) { idleTimerDisabled = disabled; }

} // namespace kit
