#pragma once

class AppDelegate;

// The demo's walk through the side menu, only when VELTORA_DEMO_MENU names a
// folder for its pictures. No sooner than VELTORA_SCREENSHOT_DELAY seconds
// (default 3) after launch it opens the menu as the shell's menu button does
// and, still a guest, taps the header's login button; then it signs in the
// stand-in's sample user and taps every entry in turn: the five rows, "设置",
// "客服", the header's edit button and "我要直播". For each, once what opened
// has filled in (its reply in, its animation ended), it saves a picture
// (menu-<entry>.png), prints "menu demo: <entry> -> <screen>", does what the
// entry's walk does there, and goes back; each step waits for the screen
// before, never for a fixed time. At the end it prints "menu demo: done, <n>
// of <m> entries opened a screen".
namespace MenuDemo {
void schedule(AppDelegate* delegate);
}
