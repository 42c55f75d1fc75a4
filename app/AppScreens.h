#pragma once

// Which screen opens which, across the application's folders. A screen of one
// folder never includes a screen of another folder that it opens: it keeps a
// maker for it, and the application fills every maker here at start-up.
namespace AppScreens {

// Sets every cross-folder screen maker (the side menu's entries, login's
// registration and recovery, the room's wallet, ...). Safe to call again.
void registerAll();

} // namespace AppScreens
