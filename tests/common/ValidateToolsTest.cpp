/*
 * Checks the ValidateTools validators against tables of inputs, first as plain true/false answers
 * and then by the message a failing check shows. The message is read from the progress HUD on the
 * key window, so each table case builds a fresh visible window and reads that window's HUD label
 * after the call.
 */
#include "account/forms/ValidateTools.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/view/Window.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(ValidateToolsTest, MobileNumberRule)
{
    // Only eleven-digit strings with one of the listed prefixes pass. A prefix such as 154, ten or
    // twelve digits, a country code, spaces, a letter or the empty string all fail.
    const QList<QPair<QString, bool>> cases{
        {"13012345678", true},  {"13912345678", true},  {"15012345678", true},  {"15312345678", true},
        {"15512345678", true},  {"15912345678", true},  {"18012345678", true},  {"18912345678", true},
        {"15412345678", false}, {"14012345678", false}, {"16012345678", false}, {"17012345678", false},
        {"19012345678", false}, {"1301234567", false},  {"130123456789", false}, {"+8613012345678", false},
        {"130 1234 5678", false}, {" 13012345678", false}, {"1301234567a", false}, {"", false},
    };
    for (const auto& [text, ok] : cases)
        EXPECT_EQ(ValidateTools::validateMobile(text), ok) << text.toStdString();
}

TEST(ValidateToolsTest, EmailPasswordAndEmptyChecks)
{
    EXPECT_TRUE(ValidateTools::validateEmail("a.b_c%d+e-f@mail.example.com"));
    // A top-level part of one letter fails here and one of six letters fails below, while "com"
    // and "cn" pass.
    EXPECT_FALSE(ValidateTools::validateEmail("a@b.c"));
    EXPECT_FALSE(ValidateTools::validateEmail("a@b.comcom"));
    EXPECT_FALSE(ValidateTools::validateEmail("ab.com"));
    EXPECT_TRUE(ValidateTools::validateEmailORPhoneNum("13800000001"));
    EXPECT_TRUE(ValidateTools::validateEmailORPhoneNum("me@veltora.cn"));
    EXPECT_FALSE(ValidateTools::validateEmailORPhoneNum("veltora"));
    // Five characters fail and six pass, so six is the shortest accepted password.
    EXPECT_FALSE(ValidateTools::validatePassword("12345"));
    EXPECT_TRUE(ValidateTools::validatePassword("123456"));
    EXPECT_TRUE(ValidateTools::validateIsNull(QString()));
    EXPECT_TRUE(ValidateTools::validateIsNull(""));
    // A single space does not count as empty, so the check does no trimming.
    EXPECT_FALSE(ValidateTools::validateIsNull(" "));
}

QString hudText(kit::Window& window)
{
    auto* hud = kit::ProgressHUD::HUDForView(&window);
    // A window with no HUD gives empty text, which is what a passing case expects.
    return hud ? hud->labelText() : QString();
}

TEST(ValidateToolsTest, RegistrationChecksStopAtTheFirstFailure)
{
    testing_support::VirtualClock clock;
    struct Case {
        QString user, password, repeat, message;
    };
    // Each row gets one check further than the row above. The order is empty user, account format,
    // empty password, password length, empty repeat, then mismatch, and only the last row returns
    // true and shows nothing.
    const QList<Case> cases{
        {"", "", "", "用户名不能为空"},
        {"abc", "", "", "请输入正确的邮箱或手机账号"},
        {"13800000001", "", "", "密码不能为空"},
        {"13800000001", "12345", "", "密码长度至少6位"},
        {"me@veltora.cn", "123456", "", "重复密码不能为空"},
        {"13800000001", "123456", "123457", "两次输入密码不一致"},
        {"13800000001", "123456", "123456", ""},
    };
    for (const Case& c : cases) {
        kit::Window window;
        window.makeKeyAndVisible();
        EXPECT_EQ(ValidateTools::validateRegisterWithUserName(c.user, c.password, c.repeat), c.message.isEmpty());
        EXPECT_EQ(hudText(window), c.message) << c.user.toStdString();
    }
}

TEST(ValidateToolsTest, FieldCheckByTag)
{
    testing_support::VirtualClock clock;
    struct Case {
        int tag;
        QString text, password, message;
    };
    // The tag picks the check. 11 checks the account format, 22 the password length, and 33
    // compares the field text with the password argument. 44 matches none, so nothing is shown.
    const QList<Case> cases{
        {11, "abc", "", "请输入正确的邮箱或手机账号"}, {11, "13800000001", "", ""},
        {22, "12345", "", "密码长度至少6位"},          {22, "123456", "", ""},
        {33, "", "123456", "重复密码不能为空"},         {33, "1234567", "123456", "两次输入密码不一致"},
        {33, "123456", "123456", ""},                  {44, "", "", ""},
    };
    for (const Case& c : cases) {
        kit::Window window;
        window.makeKeyAndVisible();
        kit::TextField field;
        field.setTag(c.tag);
        field.setText(c.text);
        ValidateTools::validateOnChangeTextField(&field, c.password);
        EXPECT_EQ(hudText(window), c.message) << c.tag << " " << c.text.toStdString();
    }
}

} // namespace
