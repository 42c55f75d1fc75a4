#pragma once

#include <QPointer>

namespace kit {
class ViewController;
}

// While the keyboard is up, a tap anywhere on the screen's view ends
// editing there (the keyboard goes down). No screen sends it.
class DismissKeyboard {
public:
    static void setupForDismissKeyboard(kit::ViewController* controller);
    static void tapAnywhereToDismissKeyboard(kit::ViewController* controller);
};
