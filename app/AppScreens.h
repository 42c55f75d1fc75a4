#pragma once

#include "common/helpers/ScreenFactory.h"

// The application's screens as the other folders open them: every screen a
// folder opens in another is made here.
class AppScreens : public ScreenFactory {
public:
    std::unique_ptr<kit::ViewController> make(Screen screen) override;
    std::unique_ptr<kit::ViewController> webPage(const QString& url) override;

    // Installs the application's factory (one for the whole run). Safe to
    // call again.
    static void install();
};
