#pragma once

#include <QString>

namespace kit {
class ProgressHUD;
class View;
}

// Short feedback over the screen. Icon messages (success, error) show on the
// given view, or on the application's last window, and go 0.7 s after the
// call and let taps through to the screen; a waiting message stays, over a
// dimmed background that holds the screen's touches, until hidden.
// Each call makes a new HUD; several stack in the order of the calls.
class HUDHelper {
public:
    static void show(const QString& text, const QString& icon, kit::View* view);
    static void showSuccess(const QString& text, kit::View* view);
    static void showError(const QString& text, kit::View* view);
    static void showSuccess(const QString& text);
    static void showError(const QString& text);

    static kit::ProgressHUD* showMessage(const QString& text, kit::View* view);
    static kit::ProgressHUD* showMessage(const QString& text);
    // Like showMessage, but on the key window when no view is given.
    static kit::ProgressHUD* showMessag(const QString& text, kit::View* view);

    // Hides the topmost HUD of the view (the last window when none), animated.
    static void hideHUDForView(kit::View* view);
    static void hideHUD();

    static constexpr double MessageDuration = 0.7;
};
