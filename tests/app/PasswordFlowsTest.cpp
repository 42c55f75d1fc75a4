/*
 * Covers the account screens reached around login: two-step password recovery, the password change
 * opened from the security settings list, phone binding with its country picker, the third-party
 * login area of the login screen, and the digit-only phone fields of four screens. Each fixture
 * builds on AccountFlowFixture, launching with a chosen account and then presenting or pushing the
 * screen under test. randomValues seeds the next SMS code, which the tests type as four digits, so
 * a seed of 9 reads "0009". Replies arrive on real time and are awaited with waitForHud or
 * waitUntil; countdowns and dismissals move only with kit::Clock::advance.
 */
#include "account/login/CountryTableViewCell.h"
#include "account/login/CountryTableViewController.h"
#include "account/settings/KTAnQuanTableViewController.h"
#include "account/settings/KTBundleViewController.h"
#include "account/settings/KTChangeController.h"
#include "account/login/KTForgotController.h"
#include "account/login/KTForgotNextController.h"
#include "account/login/KTRegisterController.h"
#include "account/settings/KTXiuGaiViewController.h"
#include "platform/services/ShareClient.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/text/KeyboardPanel.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/TableView.h"
#include "tests/app/AccountFlowFixture.h"
#include "tests/support/Settled.h"

#include <QClipboard>
#include <QGuiApplication>
#include <functional>

using testing_support::waitUntil;

namespace {

// Starts every test on the first recovery step, presented over the login screen of a guest launch.
class RecoveryTest : public AccountFlowFixture {
protected:
    void SetUp() override
    {
        AccountFlowFixture::SetUp();
        launch(ofType("1"));
        openLogin();
        kit::Touch::tap(login_->forgotButton());
        step1_ = presentedOver<KTForgotController>(login_);
        ASSERT_NE(step1_, nullptr);
    }
    QPointer<KTForgotController> step1_;
};

TEST_F(RecoveryTest, CountdownRunsOnTheClockAndTheButtonRefusesTouchesMeanwhile)
{
    step1_->phoneTextField()->setText("13800000001");
    JXTimerButton* button = step1_->timeButton();
    kit::Touch::tap(button);
    EXPECT_EQ(button->currentTitle(), "重新发送(119)");
    ASSERT_TRUE(waitForHud("短信验证码发送成功")); // two seconds go by
    kit::Clock::advance(18.0);
    // 119 − 2 − 18 = 99: the count has dropped by the twenty seconds that passed since the tap.
    EXPECT_EQ(button->currentTitle(), "重新发送(099)");
    // A tap while counting sends nothing. 98 more seconds bring the count to 001, 118 seconds
    // after the first tap.
    kit::Touch::tap(button);
    kit::Clock::advance(98.0);
    EXPECT_EQ(button->currentTitle(), "重新发送(001)");
    EXPECT_EQ(button->currentTitleColor(), QColor(170, 170, 170));
    kit::Touch::tap(button);
    // settled waits until nothing is pending, so a count of one proves that both later taps were
    // refused.
    ASSERT_TRUE(testing_support::settled());
    EXPECT_EQ(smsRequests(), 1);
    kit::Clock::advance(1.0);
    // At 119 seconds the plain title and black color return, and the button takes touches again.
    EXPECT_EQ(button->currentTitle(), "重新发送");
    EXPECT_EQ(button->currentTitleColor(), QColor(Qt::black));
    kit::Touch::tap(button);
    ASSERT_TRUE(waitUntil([&] { return smsRequests() == 2; }, 20));
}

TEST_F(RecoveryTest, NewPasswordLogsInAndTheOldOneNoLongerDoes)
{

    randomValues({2468});
    step1_->phoneTextField()->setText("13800000001");
    step1_->pwdTextField()->setText("");
    // An empty code is refused on the spot, before any request, so the message is there without
    // waiting.
    kit::Touch::tap(step1_->loginButton());
    EXPECT_EQ(hudTexts(), QStringList{"验证码输入有误"});
    clearHuds();
    kit::Touch::tap(step1_->timeButton());
    ASSERT_TRUE(waitForHud("短信验证码发送成功"));
    screenshot("recovery_step1");
    // The typed code matches the seeded value 2468.
    step1_->pwdTextField()->setText("2468");
    kit::Touch::tap(step1_->loginButton());
    QPointer<KTForgotNextController> step2 = presentedOver<KTForgotNextController>(step1_);
    ASSERT_NE(step2, nullptr);
    // The number typed in step one is handed to step two.
    EXPECT_EQ(step2->phone(), "13800000001");

    struct Case {
        QString pwd, again, message;
    };
    // The second case shows that an empty first field does not bring the emptiness message when
    // the second field has text; the mismatch message shows instead.
    for (const Case& c : {Case{"", "", "密码不能为空"}, Case{"", "x", "两次密码输入不一致"}, Case{"a", "b", "两次密码输入不一致"}}) {
        step2->phoneTextField()->setText(c.pwd);
        step2->pwdTextField()->setText(c.again);
        kit::Touch::tap(step2->loginButton());
        EXPECT_EQ(hudTexts(), QStringList{c.message});
        clearHuds();
    }
    step2->phoneTextField()->setText("n3wpass");
    step2->pwdTextField()->setText("n3wpass");
    screenshot("recovery_step2");
    kit::Touch::tap(step2->loginButton());
    ASSERT_TRUE(waitForHud("修改成功"));
    // This is the first recovery request recorded. The password goes as a hash of the new text,
    // and the code goes as typed.
    const auto request = standin_.api().requests(KTForgotNextController::kRecoverPath).value(0);
    EXPECT_EQ(request.form.value("phone"), "13800000001");
    EXPECT_EQ(request.form.value("userpwd"), StringHash::md5String("n3wpass"));
    EXPECT_EQ(request.form.value("smscode"), "2468");
    // 1.5 seconds lets both recovery steps close, leaving login_ with nothing presented.
    kit::Clock::advance(1.5);
    EXPECT_EQ(login_->presentedViewController(), nullptr);
    // standin_ now accepts the new hash and refuses the old one, so the change reached its data.
    EXPECT_TRUE(standin_.data().login("13800000001", StringHash::md5String("n3wpass")).has_value());
    EXPECT_FALSE(standin_.data().login("13800000001", StringHash::md5String("123456")).has_value());
}

TEST_F(RecoveryTest, UnknownNumberIsRefusedAndTheStepStays)
{
    // Step two is built directly with a number standin_ does not know, skipping step one. The
    // phone is set before the screen is presented.
    auto* step2 = new KTForgotNextController;
    step2->setPhone("13912340000");
    step1_->presentViewController(new XHNavigationController(step2), false);
    kit::Clock::advance(1.0);
    step2->phoneTextField()->setText("abc");
    step2->pwdTextField()->setText("abc");
    kit::Touch::tap(step2->loginButton());
    ASSERT_TRUE(waitForHud("修改失败"));
    kit::Clock::advance(1.5);
    // A refused recovery leaves the second step presented over step one.
    EXPECT_NE(step1_->presentedViewController(), nullptr);
}

// The password change as settings opens it: the list pushed in a stack
// that the side-menu container presents.
class ChangeTest : public AccountFlowFixture {
protected:
    // Presents the security list in its own stack over the slider and selects its first row
    // directly. That pushes the first change step as the stack's second controller.
    void open(const std::optional<KTAccount>& account)
    {
        launch(account);
        auto* list = new KTAnQuanTableViewController;
        settings_ = new XHNavigationController(list);
        slider_->presentViewController(settings_, false);
        kit::Clock::advance(1.0);
        list->didSelectRow(list->tableView(), kit::IndexPath{0, 0});
        kit::Clock::advance(1.0);
        step1_ = qobject_cast<KTXiuGaiViewController*>(settings_->viewControllers().value(1));
        ASSERT_NE(step1_, nullptr);
        EXPECT_EQ(list->title(), "设置与安全");
        EXPECT_EQ(list->array(), QStringList{"修改密码"});
    }
    QPointer<XHNavigationController> settings_;
    QPointer<KTXiuGaiViewController> step1_;
};

TEST_F(ChangeTest, NewPasswordLogsInTheOldOneNoLongerAndTheWholeStackCloses)
{
    open(loggedIn("13800000001"));
    // Seed 9 gives the code "0009" typed below.
    randomValues({9});
    step1_->textField()->setText("13800000001");
    kit::Touch::tap(step1_->codeButton());
    ASSERT_TRUE(waitForHud("短信验证码发送成功"));
    step1_->codeTextField()->setText("0009");
    screenshot("change_step1");
    kit::Touch::tap(step1_->nextButton());
    QPointer<KTChangeController> step2 = presentedOver<KTChangeController>(step1_);
    ASSERT_NE(step2, nullptr);
    EXPECT_EQ(step2->phone(), "13800000001");

    struct Case {
        QString old, fresh, message;
    };
    // Each field is checked for emptiness before anything is sent, the old password first and then
    // the new one.
    for (const Case& c : {Case{"", "x", "请输入旧密码"}, Case{"123456", "", "请输入新密码"}}) {
        step2->phoneTextField()->setText(c.old);
        step2->pwdTextField()->setText(c.fresh);
        kit::Touch::tap(step2->loginButton());
        EXPECT_EQ(hudTexts(), QStringList{c.message});
        clearHuds();
    }
    // A wrong old password does reach standin_, so this is the first request on kChangePath and
    // the successful one below is value(1).
    step2->phoneTextField()->setText("wrong1");
    step2->pwdTextField()->setText("654321");
    kit::Touch::tap(step2->loginButton());
    ASSERT_TRUE(waitForHud("密码修改失败"));
    clearHuds();

    // Only the old password is retyped; the new one stays "654321" from the failed try.
    step2->phoneTextField()->setText("123456");
    screenshot("change_step2");
    kit::Touch::tap(step2->loginButton());
    ASSERT_TRUE(waitForHud("密码修改成功"));
    const auto request = standin_.api().requests(KTChangeController::kChangePath).value(1);
    // The change request carries the stored account's token.
    EXPECT_EQ(request.form.value("accesstoken"), KTAccountTool::account()->token);
    EXPECT_EQ(request.form.value("olduserpwd"), StringHash::md5String("123456"));
    EXPECT_EQ(request.form.value("newuserpwd"), StringHash::md5String("654321"));
    EXPECT_EQ(request.form.value("phone"), "13800000001");
    EXPECT_EQ(request.form.value("smscode"), "0009");
    kit::Clock::advance(1.5);
    // Success closes the whole settings stack, not only the step.
    EXPECT_EQ(slider_->presentedViewController(), nullptr);
    EXPECT_TRUE(standin_.data().login("13800000001", StringHash::md5String("654321")).has_value());
    EXPECT_FALSE(standin_.data().login("13800000001", StringHash::md5String("123456")).has_value());
}

TEST_F(ChangeTest, WithoutAnAccountThePhoneFieldAsksForLoginFirst)
{
    open(std::nullopt);
    // Without a stored account, the phone field refuses focus and asks for login.
    EXPECT_FALSE(step1_->textField()->becomeFirstResponder());
    EXPECT_EQ(hudTexts(), QStringList{"请先登录"});
    clearHuds();
    kit::Touch::tap(step1_->codeButton());
    // The field never took text, so the code button reports the number as missing, and the next
    // button then reports the empty code.
    EXPECT_EQ(hudTexts(), QStringList{"手机号码不存在"});
    clearHuds();
    kit::Touch::tap(step1_->nextButton());
    EXPECT_EQ(hudTexts(), QStringList{"短信验证码输入有误"});
}

// Pushes the binding screen over a plain root in a stack presented over the slider. The stack then
// holds two controllers, so a picker pushed from the binding screen becomes the third.
class BindingTest : public AccountFlowFixture {
protected:
    void SetUp() override
    {
        AccountFlowFixture::SetUp();
        launch(loggedIn("13800000001"));
        root_ = new kit::ViewController;
        nav_ = new XHNavigationController(root_);
        slider_->presentViewController(nav_, false);
        bind_ = new KTBundleViewController;
        nav_->pushViewController(bind_, false);
        kit::Clock::advance(1.0);
    }
    QPointer<kit::ViewController> root_;
    QPointer<XHNavigationController> nav_;
    QPointer<KTBundleViewController> bind_;
};

TEST_F(BindingTest, PickerShowsItsSectionsAndIndexAndTheChosenCodeComesBack)
{
    // The default country shows both in the button title and in the code field.
    EXPECT_EQ(bind_->countryButton()->title(), "中国大陆+86");
    EXPECT_EQ(bind_->countryText()->text(), "+86");
    screenshot("bind");
    kit::Touch::tap(bind_->countryButton());
    kit::Clock::advance(1.0);
    auto* picker = qobject_cast<CountryTableViewController*>(nav_->viewControllers().value(2));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->title(), "选择国家或地区");
    // The 25 index entries start with "热", skip W and X, and put Y directly after V.
    const QStringList index = picker->sectionIndexTitles();
    EXPECT_EQ(index.size(), 25);
    EXPECT_EQ(index.first(), "热");
    EXPECT_FALSE(index.contains("W"));
    EXPECT_FALSE(index.contains("X"));
    EXPECT_EQ(index.indexOf("Y"), index.indexOf("V") + 1);
    kit::TableView* table = picker->tableView();
    ASSERT_EQ(table->numberOfSections(), 25);
    // A group of the file that is not a section name ("其他") is not shown.
    int rows = 0;
    // Rows across all sections must equal the countries of the groups named in groupName, so a
    // group absent from groupName adds no rows.
    for (int s = 0; s < table->numberOfSections(); ++s)
        rows += table->numberOfRows(s);
    int shownInFile = 0;
    for (const QString& g : picker->groupName())
        shownInFile += picker->countryDict().value(g).size();
    EXPECT_EQ(rows, shownInFile);
    EXPECT_TRUE(picker->countryDict().contains("其他"));
    screenshot("country_picker");

    // The index scrolls to the section of the same position.
    const int y = int(index.indexOf("Y"));
    // A section near the end cannot bring its header to the top. The expected offset is therefore
    // the header's top capped at the maximum offset, within half a point.
    picker->sectionIndexTouched(y);
    kit::Clock::advance(0.5);
    EXPECT_NEAR(table->contentOffset().y(),
                qMin(table->rectForHeader(y).top(), table->maximumContentOffset().y()), 0.5);

    // Back to section 0, whose sixth row (index 5) holds the expected country.
    picker->sectionIndexTouched(0);
    kit::Clock::advance(0.5);
    auto* cell = qobject_cast<CountryTableViewCell*>(table->cellForRow(kit::IndexPath{0, 5}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->CountryLable()->text(), "日本");
    EXPECT_EQ(cell->quhaoLable()->text(), "+81");
    // Choosing a country pops the picker, leaving two controllers, and writes the name and code
    // back to the binding screen.
    kit::Touch::tap(cell);
    kit::Clock::advance(1.0);
    EXPECT_EQ(nav_->viewControllers().size(), 2);
    EXPECT_EQ(bind_->countryButton()->title(), "日本+81");
    EXPECT_EQ(bind_->countryText()->text(), "+81");

    // The country shown does not change the number rule.
    bind_->phoneTextField()->setText("09012345678");
    // "09012345678" is refused under +81 just as it would be without a country.
    kit::Touch::tap(bind_->sendCodeBtn());
    EXPECT_EQ(hudTexts(), QStringList{"手机号码不存在"});
}

TEST_F(BindingTest, OnlyTheLastCodeBindsThenTheStackGoesBackToItsRoot)
{
    // Kept to show that binding leaves the token unchanged.
    const auto stored = KTAccountTool::account();
    kit::Touch::tap(bind_->bindButton());
    // With no code typed, binding is refused before any request.
    EXPECT_EQ(hudTexts(), QStringList{"短信验证码输入有误"});
    clearHuds();
    randomValues({11});
    bind_->phoneTextField()->setText("13912345678");
    kit::Touch::tap(bind_->sendCodeBtn());
    ASSERT_TRUE(waitForHud("短信验证码发送成功"));
    clearHuds();
    // After the first send, 119 more seconds, on top of the time waitForHud took, outlast the
    // countdown, so the button sends again.
    kit::Clock::advance(119.0);
    // The second seed, 22, gives the newer code "0022".
    randomValues({22});
    kit::Touch::tap(bind_->sendCodeBtn());
    ASSERT_TRUE(waitUntil([&] { return smsRequests() == 2; }, 20));
    ASSERT_TRUE(waitForHud("短信验证码发送成功"));
    // The code from the first send no longer binds once a second code has been sent.
    bind_->codeTextField()->setText("0011");
    kit::Touch::tap(bind_->bindButton());
    EXPECT_EQ(hudTexts().value(0), "短信验证码输入有误");
    clearHuds();
    bind_->codeTextField()->setText("0022");
    kit::Touch::tap(bind_->bindButton());
    EXPECT_TRUE(hudTexts().contains("绑定成功"));
    // After success the stack goes back to its root, one controller, and the stored token stays
    // the same.
    kit::Clock::advance(1.0);
    EXPECT_EQ(nav_->viewControllers().size(), 1);
    EXPECT_EQ(KTAccountTool::account()->token, stored->token);
}

TEST_F(BindingTest, WithoutAnAccountNoCodeIsSent)
{
    // The account is removed after launch, with the binding screen already pushed.
    KTAccountTool::removeAccount();
    bind_->phoneTextField()->setText("13912345678");
    kit::Touch::tap(bind_->sendCodeBtn());
    EXPECT_EQ(hudTexts(), QStringList{"请先登录"});
    // The title stays the plain one: no countdown starts when sending is refused.
    EXPECT_EQ(bind_->sendCodeBtn()->currentTitle(), "发验证码");
}

// ShareClient is reset on both ends so login identities and installed flags do not leak between
// tests.
class SocialLoginTest : public AccountFlowFixture {
protected:
    void SetUp() override
    {
        AccountFlowFixture::SetUp();
        kit::ShareClient::reset();
        launch(ofType("1"));
        openLogin();
    }
    void TearDown() override
    {
        kit::ShareClient::reset();
        AccountFlowFixture::TearDown();
    }
};

TEST_F(SocialLoginTest, AreaIsNotShownAndALoginStoresTheServersAccountWithoutLoginSuccess)
{
    // The third-party area is not built when the login screen opens.
    EXPECT_EQ(login_->otherLoginView(), nullptr);
    EXPECT_EQ(login_->otherLabel(), nullptr);
    // Calling both builders directly creates the area and its label.
    login_->ohterAccountLogin();
    login_->setupOtherLogin();
    ASSERT_NE(login_->otherLoginView(), nullptr);
    EXPECT_EQ(login_->otherLabel()->text(), "其他登录方式");

    // Unknown types and a cancelled login do nothing.
    login_->otherLoginViewDidselectType(login_->otherLoginView(), 3);
    login_->otherLoginViewDidselectType(login_->otherLoginView(), -1);
    kit::Touch::tap(login_->otherLoginView()->qqButton());
    // settled waits until nothing is pending, so a count of zero is a result and not a race.
    ASSERT_TRUE(testing_support::settled());
    EXPECT_EQ(standin_.api().requestCount(KTLoginController::kSocialLoginPath), 0);

    // An identity the stand-in's identity layer does not vouch for is refused.
    kit::ShareClient::setLoginIdentity("wxsession",
                                       kit::ShareClient::SocialAccount{"wx-openid-1", "微信朋友", "", "wx-token"});
    kit::Touch::tap(login_->otherLoginView()->weiXinButton());
    // The request goes out, but the account stays the guest's type "1" and the login stack stays
    // presented.
    ASSERT_TRUE(waitUntil([&] { return standin_.api().requestCount(KTLoginController::kSocialLoginPath) == 1; }, 20));
    ASSERT_TRUE(testing_support::httpSettled());
    EXPECT_EQ(KTAccountTool::account()->type, "1");
    EXPECT_NE(slider_->presentedViewController(), nullptr);

    // Once standin_ vouches for this openid and token, the same tap stores a type "3" account.
    standin_.socialIdentities().vouch("wx-openid-1", "wx-token");
    kit::Touch::tap(login_->otherLoginView()->weiXinButton());
    ASSERT_TRUE(waitUntil([&] { return KTAccountTool::account()->type == "3"; }, 20));
    // value(1) is the second social request, after the refused one. It is a GET with its values in
    // the query and no headimage parameter.
    const auto request = standin_.api().requests(KTLoginController::kSocialLoginPath).value(1);
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.query.value("openid"), "wx-openid-1");
    EXPECT_EQ(request.query.value("nickname"), "微信朋友");
    EXPECT_EQ(request.query.value("loginflag"), "3");
    EXPECT_EQ(request.query.value("gender"), "1");
    EXPECT_FALSE(request.query.contains("headimage"));
    EXPECT_EQ(request.query.value("platformtoken"), "wx-token");
    EXPECT_EQ(KTAccountTool::account()->nickname, "微信朋友");
    kit::Clock::advance(1.0);
    EXPECT_EQ(slider_->presentedViewController(), nullptr);
    // A social login stores the account and closes the screen without posting LOGINSUCCESS.
    EXPECT_EQ(loginPosted_, 0);
}

} // namespace

// Every field for a phone number takes digits only, typed or pasted, and
// raises the pad of digits.
TEST_F(BindingTest, PhoneNumberFieldsTakeDigitsOnlyAndShowTheDigitPad)
{
    struct Case {
        const char* screen;
        std::function<kit::ViewController*()> make;
        std::function<kit::TextField*(kit::ViewController*)> field;
    };
    // Three screens are made fresh and pushed. The binding case returns bind_, already on the
    // stack, so it is neither pushed nor popped.
    const Case cases[] = {
        {"register", [] { return new KTRegisterController; },
         [](kit::ViewController* s) { return static_cast<KTRegisterController*>(s)->photoTextField(); }},
        {"recovery", [] { return new KTForgotController; },
         [](kit::ViewController* s) { return static_cast<KTForgotController*>(s)->phoneTextField(); }},
        {"change", [] { return new KTXiuGaiViewController; },
         [](kit::ViewController* s) { return static_cast<KTXiuGaiViewController*>(s)->textField(); }},
        {"binding", [this] { return bind_.data(); },
         [](kit::ViewController* s) { return static_cast<KTBundleViewController*>(s)->phoneTextField(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        kit::ViewController* screen = c.make();
        if (screen != bind_)
            nav_->pushViewController(screen, false);
        kit::Clock::advance(1.0);
        kit::TextField* field = c.field(screen);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->keyboardType(), kit::TextField::KeyboardType::NumberPad);
        ASSERT_TRUE(field->becomeFirstResponder());
        kit::Clock::advance(0.5);
        // Typing drops every non-digit, blank included: "1a38-b0 0" leaves "13800".
        testing_support::type(field, "1a38-b0 0");
        EXPECT_EQ(field->text(), "13800");
        QGuiApplication::clipboard()->setText("138o0000001");
        // A paste containing a non-digit, the letter o, is refused whole rather than filtered, so
        // the text stays "13800".
        field->editor()->paste();
        EXPECT_EQ(field->text(), "13800");
        ASSERT_NE(kit::Keyboard::shared()->keys(), nullptr);
        EXPECT_EQ(kit::Keyboard::shared()->keys()->pad(), kit::KeyboardPanel::Pad::Number);
        // A null key frame for "q" shows that the pad has no letter keys.
        EXPECT_TRUE(kit::Keyboard::shared()->keys()->keyFrame("q").isNull());
        // Focus is dropped and the keyboard given half a second before the screen is popped.
        field->resignFirstResponder();
        kit::Clock::advance(0.5);
        if (screen != bind_)
            nav_->popViewController(false);
        kit::Clock::advance(1.0);
    }
}
