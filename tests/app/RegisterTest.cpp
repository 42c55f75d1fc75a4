#include "account/forms/KTPhoneVerification.h"
#include "account/login/KTPwdController.h"
#include "account/login/KTRegisterController.h"
#include "tests/app/AccountFlowFixture.h"
#include "tests/support/Settled.h"

#include <QInputMethodEvent>

using testing_support::waitUntil;

namespace {

class RegisterTest : public AccountFlowFixture {
protected:
    void SetUp() override
    {
        AccountFlowFixture::SetUp();
        // Launches with an account of type "1", the guest whose token the registration later
        // carries.
        launch(ofType("1"));
        openLogin();
        kit::Touch::tap(login_->registerButton());
        step1_ = presentedOver<KTRegisterController>(login_);
        // A fatal failure here ends SetUp, so the test body does not run on a null step one.
        ASSERT_NE(step1_, nullptr);
    }

    // Fills the number and the picture code and taps the code button.
    void sendCode(const QString& phone)
    {
        step1_->photoTextField()->setText(phone);
        // Copies the code the picture view is showing, so the picture check always passes and only
        // the number decides the send.
        step1_->codeTextField()->setText(step1_->codeView()->changeString());
        kit::Touch::tap(step1_->timeButton());
    }
    void next(const QString& typed)
    {
        step1_->msgTextField()->setText(typed);
        // On step one this button moves to step two; it passes only when the typed code matches
        // the stored one.
        kit::Touch::tap(step1_->loginButton());
    }

    // A QPointer, so a step one deleted when registration closes reads as null instead of
    // dangling.
    QPointer<KTRegisterController> step1_;
};

TEST(PhoneVerificationCode, FourDigitsWithLeadingZerosFromTheRandomSource)
{
    struct Case {
        quint32 random;
        const char* code;
    };
    // The code is the random value modulo 10000, padded to four digits: 19999 gives 9999, and the
    // largest quint32, 4294967295, gives 7295.
    for (const Case& c : {Case{0, "0000"}, Case{7, "0007"}, Case{42, "0042"}, Case{19999, "9999"},
                          Case{0xFFFFFFFFu, "7295"}}) {
        kit::Random::setSource([&] { return c.random; });
        EXPECT_EQ(KTPhoneVerification::makeCode(), c.code) << c.random;
    }
    // The source is put back so later tests draw from the normal random source.
    kit::Random::resetSource();
}

TEST_F(RegisterTest, CodeGoesToTheGatewayWithItsAccountAndOnlyTheLastCodeForThatNumberPasses)
{
    // Before any send nothing matches, not even an empty field.
    next("");
    // With no code yet stored, even an empty field gets the wrong-code message.
    EXPECT_EQ(hudTexts(), QStringList{"短信验证码输入有误"});
    clearHuds();

    randomValues({7});
    sendCode("13912345678");
    // The countdown starts at 119 seconds as soon as the send is accepted, before the gateway
    // answers.
    EXPECT_EQ(step1_->timeButton()->currentTitle(), "重新发送(119)");
    ASSERT_TRUE(waitForHud("短信验证码发送成功"));
    ASSERT_EQ(step1_->code(), "0007");
    // value(0) gives an empty request if none was logged, so the checks below fail rather than
    // crash.
    const auto request = standin_.api().requests(standin::SmsGateway::kPath).value(0);
    EXPECT_EQ(request.method, "GET");
    // The query carries exactly these five parameters and no others.
    EXPECT_EQ(request.query.keys(), (QStringList{"ac", "content", "mobile", "pwd", "uid"}));
    EXPECT_EQ(request.query.value("ac"), "send");
    EXPECT_EQ(request.query.value("uid"), standin::SmsGateway::kDefaultUid);
    EXPECT_EQ(request.query.value("pwd"), standin::SmsGateway::kDefaultPassword);
    EXPECT_EQ(request.query.value("mobile"), "13912345678");
    EXPECT_EQ(request.query.value("content"),
              "您的验证码是0007，请提交验证码完成验证。如果有问题请拔打电话：" + AppConfig::smsContactPhone()
                  + "。【Veltora财经直播室】");
    ASSERT_EQ(standin_.sms().outbox().size(), 1);
    EXPECT_TRUE(standin_.sms().outbox()[0].content.contains("0007"));

    // A second send once the countdown is over: only the second code passes.
    kit::Clock::advance(119.0);
    ASSERT_EQ(step1_->timeButton()->currentTitle(), "重新发送");
    randomValues({1234});
    sendCode("13912345678");
    ASSERT_TRUE(waitForHud("短信验证码发送成功"));
    ASSERT_EQ(step1_->code(), "1234");
    clearHuds();

    struct Case {
        QString typed, phone;
    };
    // The first code, a code with a blank, and the right code for a number
    // changed after the send all fail.
    for (const Case& c : {Case{"0007", "13912345678"}, Case{" 1234", "13912345678"}, Case{"1234 ", "13912345678"},
                          Case{"1234", "13912345679"}}) {
        // The number is set before each try because the check also compares it with the number the
        // code was sent to.
        step1_->photoTextField()->setText(c.phone);
        next(c.typed);
        EXPECT_EQ(hudTexts(), QStringList{"短信验证码输入有误"}) << c.typed.toStdString() << c.phone.toStdString();
        // No step two is presented after any failed check.
        EXPECT_EQ(step1_->presentedViewController(), nullptr);
        clearHuds();
    }
    step1_->photoTextField()->setText("13912345678");
    next("1234");
    auto* step2 = presentedOver<KTPwdController>(step1_);
    ASSERT_NE(step2, nullptr);
    EXPECT_EQ(step2->phoneNum(), "13912345678");
    EXPECT_EQ(step2->title(), "注册");
    screenshot("register_step2");
}

TEST_F(RegisterTest, GuardsStopTheSendBeforeTheCountdown)
{
    struct Case {
        QString phone, picture, message;
    };
    // A number starting 154, one with ten digits and one with a +86 prefix are refused as numbers;
    // a wrong picture code is refused separately.
    for (const Case& c : {Case{"15412345678", "", "手机号码不存在"}, Case{"1391234567", "", "手机号码不存在"},
                          Case{"+8613912345678", "", "手机号码不存在"}, Case{"13912345678", "x", "验证码错误"}}) {
        step1_->photoTextField()->setText(c.phone);
        // An empty picture case means the right picture code, so only the number is at fault.
        step1_->codeTextField()->setText(c.picture.isEmpty() ? step1_->codeView()->changeString() : c.picture);
        kit::Touch::tap(step1_->timeButton());
        EXPECT_EQ(hudTexts(), QStringList{c.message});
        // The title is unchanged, so no countdown started and no code was stored.
        EXPECT_EQ(step1_->timeButton()->currentTitle(), "发送短信验证码");
        EXPECT_FALSE(step1_->code().has_value());
        clearHuds();
    }
    ASSERT_TRUE(testing_support::settled());
    // Even after every pending reply has been handled, no request reached the SMS gateway.
    EXPECT_EQ(smsRequests(), 0);
    EXPECT_EQ(step1_->title(), "注册");
    screenshot("register_step1");
}

TEST_F(RegisterTest, GatewayOutOfReachOrRefusingSaysTheSendFailedAndKeepsTheCode)
{
    // A gateway that refuses the account answers, but has sent nothing.
    standin_.sms().setAccount("someone", "else");
    // 55 gives the code "0055".
    randomValues({55});
    sendCode("13912345678");
    ASSERT_TRUE(waitForHud("短信验证码发送失败"));
    EXPECT_TRUE(standin_.sms().outbox().isEmpty());
    clearHuds();

    // Port 1 on the loopback address refuses connections, so this send fails without reaching any
    // gateway.
    qputenv("VELTORA_SMS_URL", "http://127.0.0.1:1/sms/");
    AppConfig::reload();
    kit::Clock::advance(119.0);
    sendCode("13912345678");
    // The longer wait of 30 gives the refused connection time to report its failure.
    ASSERT_TRUE(waitForHud("短信验证码发送失败", 30));
    // The code from the first send is still stored, and the countdown runs even though both sends
    // failed.
    EXPECT_EQ(step1_->code(), "0055");
    EXPECT_TRUE(step1_->timeButton()->currentTitle().startsWith("重新发送("));
}

TEST_F(RegisterTest, NewNumberRegistersClosesBothStepsAndLogsInOnTheLoginScreen)
{
    randomValues({3141});
    sendCode("13712345678");
    ASSERT_TRUE(waitForHud("短信验证码发送成功"));
    next("3141");
    QPointer<KTPwdController> step2 = presentedOver<KTPwdController>(step1_);
    ASSERT_NE(step2, nullptr);
    step2->nickNameTextField()->setText("新来的");
    step2->pwdTextField()->setText("abc123");
    step2->rePwdTextField()->setText("abc123");
    // The token is read before the tap so the request and the account afterwards can be compared
    // with it.
    const QString guestToken = KTAccountTool::account()->token;
    kit::Touch::tap(step2->loginButton());
    ASSERT_TRUE(waitForHud("注册成功"));
    const auto request = standin_.api().requests(KTPwdController::kRegisterPath).value(0);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.form.value("username"), "13712345678");
    EXPECT_EQ(request.form.value("nickname"), "新来的");
    // The password is sent as its MD5 hash, never as typed.
    EXPECT_EQ(request.form.value("userpwd"), StringHash::md5String("abc123"));
    EXPECT_EQ(request.form.value("fromsource"), "3");
    EXPECT_EQ(request.form.value("accesstoken"), guestToken);
    // The code that proved the number goes with it, for the server to check.
    EXPECT_EQ(request.form.value("smscode"), "3141");
    // 1.5 seconds lets the success message and the dismissal of both steps finish.
    kit::Clock::advance(1.5);
    EXPECT_TRUE(step1_.isNull() || step1_->presentingViewController() == nullptr);
    EXPECT_EQ(login_->presentedViewController(), nullptr);
    // Registering does not log in: the guest stays until the user logs in.
    EXPECT_EQ(KTAccountTool::account()->token, guestToken);
    EXPECT_TRUE(standin_.data().hasUsername("13712345678"));

    login_->accountTextField()->setText("13712345678");
    login_->pwdTextField()->setText("abc123");
    kit::Touch::tap(login_->loginButton());
    // loginPosted_ counts the login requests, so this waits for the login posted from the login
    // screen.
    ASSERT_TRUE(waitUntil([&] { return loginPosted_ == 1; }, 20));
    EXPECT_EQ(KTAccountTool::account()->nickname, "新来的");
    kit::Clock::advance(1.0);
    openMenu();
    EXPECT_EQ(header()->nickLabel()->text(), "新来的");
}

TEST_F(RegisterTest, SecondStepChecksItsFieldsAndARegisteredNumberIsRefused)
{
    auto* step2 = new KTPwdController;
    step2->setPhoneNum("13800000001"); // the stand-in's sample user
    step1_->presentViewController(new XHNavigationController(step2), false);
    kit::Clock::advance(1.0);
    struct Case {
        QString nick, pwd, again, message;
    };
    // The length bounds are six to sixteen letters and digits: "abc12" (five) and a
    // seventeen-character password fail, and underscores, spaces and CJK characters also fail.
    for (const Case& c : {Case{"", "", "", "昵称不能为空"}, Case{"n", "abc12", "abc12", "密码格式有误"},
                          Case{"n", "abcdefgh123456789", "abcdefgh123456789", "密码格式有误"},
                          Case{"n", "abc_123", "abc_123", "密码格式有误"}, Case{"n", "abc 123", "abc 123", "密码格式有误"},
                          Case{"n", "abc中123", "abc中123", "密码格式有误"},
                          Case{"n", "Abc123", "abc123", "两次输入密码不一致"}}) {
        step2->nickNameTextField()->setText(c.nick);
        step2->pwdTextField()->setText(c.pwd);
        step2->rePwdTextField()->setText(c.again);
        kit::Touch::tap(step2->loginButton());
        EXPECT_EQ(hudTexts(), QStringList{c.message}) << c.pwd.toStdString();
        clearHuds();
    }
    // None of the failed checks sent a registration request.
    EXPECT_EQ(standin_.api().requestCount(KTPwdController::kRegisterPath), 0);

    step2->pwdTextField()->setText("abcdefgh12345678");
    step2->rePwdTextField()->setText("abcdefgh12345678");
    kit::Touch::tap(step2->loginButton());
    ASSERT_TRUE(waitForHud("注册失败：账号或昵称已存在"));
    kit::Clock::advance(1.5);
    // After a refusal step two stays presented over step one.
    EXPECT_NE(step1_->presentedViewController(), nullptr);
}

TEST_F(RegisterTest, NicknameIsCutToEightCommittedUnitsKeepingCharactersWhole)
{
    auto* step2 = new KTPwdController;
    step1_->presentViewController(new XHNavigationController(step2), false);
    kit::Clock::advance(1.0);
    kit::TextField* nick = step2->nickNameTextField();
    struct Case {
        QString pasted, kept;
    };
    const QString emoji = QString::fromUtf8("😀");
    const QString composed = QString::fromUtf8("e\u0301"); // e and a combining accent
    for (const Case& c : {Case{"123456789", "12345678"}, Case{"12345678", "12345678"},
                          Case{"abcdefg" + emoji + "x", "abcdefg"}, Case{"abcdef" + emoji + "x", "abcdef" + emoji},
                          Case{"abcdefg" + composed + "x", "abcdefg"}}) {
        nick->setText("");
        testing_support::paste(nick, c.pasted);
        EXPECT_EQ(nick->text(), c.kept) << c.pasted.toStdString();
    }

    // Composing: marked text is left alone; the cut follows the commit.
    nick->setText("一二三四五六七");
    QInputMethodEvent composing("bajiu", {});
    QApplication::sendEvent(nick->editor(), &composing);
    EXPECT_TRUE(nick->hasMarkedText());
    // While text is marked, the seven committed characters are left as they are, with no cut.
    EXPECT_EQ(nick->text(), "一二三四五六七");
    QInputMethodEvent commit;
    commit.setCommitString("八九");
    QApplication::sendEvent(nick->editor(), &commit);
    EXPECT_FALSE(nick->hasMarkedText());
    // Committing two more characters makes nine, so the cut drops the last one and leaves eight.
    EXPECT_EQ(nick->text(), "一二三四五六七八");
}

TEST_F(RegisterTest, PictureCodeIsDrawnFromTheRandomSourceAndATouchDrawsANewOne)
{
    PooCodeView* captcha = step1_->codeView();
    // A tap draws four characters, one value each, so 3, 1, 4, 1 gives "3141".
    randomValues({3, 1, 4, 1});
    kit::Touch::tap(captcha);
    EXPECT_EQ(captcha->changeString(), "3141");
    randomValues({19});
    captcha->change();
    // The test expects the single value 19 to give the digit 9 in all four places.
    EXPECT_EQ(captcha->changeString(), "9999");
    // A view too small for its characters draws without a failing range.
    PooCodeView tiny(QRectF(0, 0, 4, 4));
    EXPECT_FALSE(tiny.grab().isNull());
}

} // namespace
