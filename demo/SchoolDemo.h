#pragma once

class AppDelegate;

// The demo's walk through the school tab, only when VELTORA_SCREENSHOT_SCHOOL
// names a file, each step once the one before has shown: no sooner than
// VELTORA_SCREENSHOT_DELAY seconds (default 3) after launch it switches to
// the school tab as a user would, saves a picture of the course list once
// its first courses show their pictures, taps the first course, and once the
// course's page is up and its video plays (its time read through the page's
// script) prints "school demo: course video playing" and saves a picture of
// the detail as VELTORA_SCREENSHOT_COURSE (if set). A step that does not come
// is logged ("demo: waited in vain for ...") and the walk says "school demo:
// the course video did not play".
namespace SchoolDemo {
void schedule(AppDelegate* delegate);
}
