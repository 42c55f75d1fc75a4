#pragma once

#include <QColor>
#include <QString>

namespace kit {
class Button;
class TextField;
class TextFieldDelegate;
class ViewController;
}
class JXTimerButton;

// Pieces the account screens (registration, recovery, password change,
// phone binding) build alike.
namespace KTAccountForm {

// The account screens' background.
inline QColor background() { return QColor(243, 248, 252); }
// The theme colour of code buttons and the binding screen's buttons.
inline QColor theme() { return QColor(58, 88, 153); }

// A rounded-rect field with the screen as delegate, a clear button while
// editing and left-aligned text.
kit::TextField* roundedField(const QString& placeholder, kit::TextFieldDelegate* delegate,
                             bool secure = false);
// The main button: white title in the 16-point font over "nav" stretched
// from its centre; corner radius 5 (0 for square corners), clipped.
kit::Button* mainButton(const QString& title, double cornerRadius = 5);
// A code button in the theme colour, corner radius 5, clipped.
JXTimerButton* codeButton(const QString& title, double fontSize);
// A button in the theme colour, corner radius 5, clipped, white title.
kit::Button* themeButton(const QString& title);

// Presents `screen` as the root of a new navigation controller, not animated.
void presentInNavigation(kit::ViewController* presenter, kit::ViewController* screen);

// The close of a two-step flow after success: a 1-second animation that
// shows the success message; then the first step's navigation controller
// (the presenter of `secondStep`) goes transparent and its own presenter
// dismisses both steps at once, not animated.
void closeBothSteps(kit::ViewController* secondStep, const QString& message);

} // namespace KTAccountForm
