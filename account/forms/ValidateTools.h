#pragma once

#include <QString>

namespace kit {
class TextField;
class View;
}

// Checks of typed input. The account screens check mobile numbers with
// validateMobile; the registration checks show their message with the error
// HUD and answer whether everything passed.
class ValidateTools {
public:
    // Exactly 11 digits: 13x, 15x (x not 4) or 18x, then eight digits.
    static bool validateMobile(const QString& text);
    static bool validateEmail(const QString& text);
    static bool validateIsNull(const QString& text);
    static bool validateEmailORPhoneNum(const QString& text);
    // More than 5 characters.
    static bool validatePassword(const QString& text);

    // User name, password and its repetition, in that order; the first
    // failing check shows its message. The view is not used.
    static bool validateRegisterWithUserName(const QString& userName, const QString& password,
                                             const QString& repeatPassword, kit::View* view = nullptr);
    // Checks a field by its tag: 11 account, 22 password, 33 repeated
    // password (against `password`); shows the message of a failing check.
    static void validateOnChangeTextField(kit::TextField* textField, const QString& password,
                                          kit::View* view = nullptr);
};
