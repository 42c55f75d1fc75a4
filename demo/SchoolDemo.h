#pragma once

class AppDelegate;

// The demo's walk through the school tab, on the application's own clock and
// only when VELTORA_SCREENSHOT_SCHOOL names a file: VELTORA_SCREENSHOT_DELAY
// seconds (default 3) after launch it switches to the school tab as a user
// would, saves a picture of the course list there, taps the first course,
// and once the course's video plays (its time read through the page's
// script) prints "school demo: course video playing" and saves a picture of
// the detail as VELTORA_SCREENSHOT_COURSE (if set).
namespace SchoolDemo {
void schedule(AppDelegate* delegate);
}
