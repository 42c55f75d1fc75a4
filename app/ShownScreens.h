#pragma once

namespace kit {
class SideMenuController;
class TabBarController;
} // namespace kit
class KTHomeBaseController;

// The screens on show in the last window, for scripted taps (the demo's
// pictures, the benchmarks).
class ShownScreens {
public:
    // The root side menu, if the window is up.
    static kit::SideMenuController* menu();
    // The tab bar in the side menu's centre.
    static kit::TabBarController* tabs();
    // The home list on show, if the home tab is up.
    static KTHomeBaseController* homeList();
};
