/*
 * Checks typed account input with whole-string regular expressions and length tests, and reports
 * failures through the error HUD. The registration check runs its tests in a fixed order and stops
 * at the first one that fails. The per-field check chooses its test by the field's tag.
 */
#include "account/forms/ValidateTools.h"

#include "common/helpers/HUDHelper.h"
#include "platform/ui/text/TextField.h"

#include <QRegularExpression>

namespace {

bool wholeMatch(const QString& pattern, const QString& text)
{
    // anchoredPattern makes the expression cover the whole text, so "138123456789" (12 digits)
    // fails even though it contains a valid 11-digit run.
    const QRegularExpression re(QRegularExpression::anchoredPattern(pattern));
    return re.match(text).hasMatch();
}

} // namespace

bool ValidateTools::validateMobile(const QString& text)
{
    // 15[0-35-9] accepts 150 to 153 and 155 to 159, so a number starting 154 fails.
    return wholeMatch(QStringLiteral("(13[0-9]|15[0-35-9]|18[0-9])[0-9]{8}"), text);
}

bool ValidateTools::validateEmail(const QString& text)
{
    return wholeMatch(QStringLiteral("[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,4}"), text);
}

bool ValidateTools::validateIsNull(const QString& text) { return text.isEmpty(); }

bool ValidateTools::validateEmailORPhoneNum(const QString& text)
{
    return validateEmail(text) || validateMobile(text);
}

// QString::size counts UTF-16 units, so six characters pass and five fail.
bool ValidateTools::validatePassword(const QString& text) { return text.size() > 5; }

bool ValidateTools::validateRegisterWithUserName(const QString& userName, const QString& password,
                                                 const QString& repeatPassword, kit::View*)
{
    const auto fail = [](const char* message) {
        HUDHelper::showError(QString::fromUtf8(message));
        return false;
    };
    if (validateIsNull(userName))
        return fail("用户名不能为空");
    if (!validateEmailORPhoneNum(userName))
        return fail("请输入正确的邮箱或手机账号");
    if (validateIsNull(password))
        return fail("密码不能为空");
    if (!validatePassword(password))
        return fail("密码长度至少6位");
    if (validateIsNull(repeatPassword))
        return fail("重复密码不能为空");
    // The repeat is compared exactly, and only once both fields are non-empty and the first is
    // long enough.
    if (repeatPassword != password)
        return fail("两次输入密码不一致");
    return true;
}

void ValidateTools::validateOnChangeTextField(kit::TextField* textField, const QString& password, kit::View*)
{
    if (!textField)
        return;
    const QString text = textField->text();
    // Tags other than 11, 22 and 33 are ignored, with no message.
    switch (textField->tag()) {
    case 11:
        if (!validateEmailORPhoneNum(text))
            HUDHelper::showError(QStringLiteral("请输入正确的邮箱或手机账号"));
        break;
    case 22:
        if (!validatePassword(text))
            HUDHelper::showError(QStringLiteral("密码长度至少6位"));
        break;
    case 33:
        // An empty repeat gets its own message before the comparison is made.
        if (text.isEmpty())
            HUDHelper::showError(QStringLiteral("重复密码不能为空"));
        else if (text != password)
            HUDHelper::showError(QStringLiteral("两次输入密码不一致"));
        break;
    default:
        break;
    }
}
