/*
 * Drives the login screen that the side menu's header button presents. Each test starts from a
 * stored guest account of type "1" and counts "LOGINSUCCESS" posts. SetUp launches, opens the
 * menu, taps login and keeps the presented controller; typeAndLogIn then fills both fields and
 * taps submit without waiting. Tests check the requests standin_ recorded on Path, the account
 * KTAccountTool stores, the HUD texts and whether the slider still presents anything. Virtual time
 * moves only through kit::Clock::advance, while replies arrive on real time and are polled with
 * waitUntil.
 */
#include "account/login/KTLoginController.h"
#include "common/widgets/XHNavigationController.h"
#include "common/widgets/JXSearchBar.h"
#include "platform/ui/view/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/view/NavigationItem.h"
#include "platform/ui/view/Touch.h"
#include "tests/app/MenuFixture.h"

#include <QDir>

using testing_support::waitUntil;

namespace {

// Its SetUp leaves login_ pointing at the root of the navigation stack presented over the slider.
class LoginTest : public MenuFixture {
protected:
    // Recorded requests on standin_'s API are looked up by this path.
    static constexpr const char* Path = KTLoginController::kLoginPath;

    // The base SetUp must run first: it starts standin_ and points the application at it before
    // launch.
    void SetUp() override
    {
        MenuFixture::SetUp();
        guest_ = ofType("1");
        launch(guest_);
        // Observing before the tap means no post is missed. observer_ serves only as the key for
        // removeAll in TearDown, and the lambda captures this.
        kit::NotificationCenter::defaultCenter().observe("LOGINSUCCESS", &observer_,
                                                         [this](const kit::Notification&) { ++posted_; });
        openMenu();
        kit::Touch::tap(header()->loginButton());
        // One second of virtual time lets the presentation finish, so presentedViewController is
        // set when it is read.
        kit::Clock::advance(1.0);
        auto* nav = qobject_cast<XHNavigationController*>(slider_->presentedViewController());
        ASSERT_NE(nav, nullptr);
        login_ = qobject_cast<KTLoginController*>(nav->viewControllers().value(0));
        ASSERT_NE(login_, nullptr);
    }
    void TearDown() override
    {
        // This runs before the base TearDown destroys the application, so the lambda holding this
        // cannot run while the fixture is being torn down.
        kit::NotificationCenter::defaultCenter().removeAll(&observer_);
        MenuFixture::TearDown();
    }

    // Does not wait for the reply; each caller waits on its own condition.
    void typeAndLogIn(const QString& account, const QString& password)
    {
        login_->accountTextField()->setText(account);
        login_->pwdTextField()->setText(password);
        kit::Touch::tap(login_->loginButton());
    }
    // True for any presented controller, not only the login stack.
    bool loginShown() const { return slider_->presentedViewController() != nullptr; }

    KTAccount guest_;
    QObject observer_;
    // Incremented once per post: a single login waits for 1, two quick taps wait for 2.
    int posted_ = 0;
    // The QPointer becomes null if the controller is deleted, so a dismissed screen reads as null
    // rather than dangling.
    QPointer<KTLoginController> login_;
};

TEST_F(LoginTest, ScreenOffersPasswordLoginRegistrationAndRecovery)
{
    EXPECT_EQ(login_->title(), "登录");
    EXPECT_EQ(login_->view()->backgroundColor(), QColor(243, 248, 252));
    EXPECT_EQ(login_->accountTextField()->placeholder(), "请输入手机号");
    EXPECT_EQ(login_->pwdTextField()->placeholder(), "密码");
    EXPECT_TRUE(login_->pwdTextField()->isSecureTextEntry());
    EXPECT_FALSE(login_->accountTextField()->isSecureTextEntry());
    EXPECT_EQ(login_->loginButton()->title(), "登录");
    EXPECT_EQ(login_->forgotButton()->title(), "忘记密码？");
    EXPECT_EQ(login_->registerButton()->title(), "立即注册");
    EXPECT_EQ(login_->otherLabel(), nullptr);
    // Frames follow the view width. For a width of 375 the icon sits at x 157.5 and the login
    // button is 315 wide. The password field starts at 149, one point inside the account field's
    // bottom edge at 150.
    const double w = login_->view()->bounds().width();
    EXPECT_EQ(login_->iconImageView()->frame(), QRectF(w / 2 - 30, 30, 60, 60));
    EXPECT_EQ(login_->accountTextField()->frame(), QRectF(0, 100, w, 50));
    EXPECT_EQ(login_->pwdTextField()->frame(), QRectF(0, 149, w, 50));
    EXPECT_EQ(login_->loginButton()->frame(), QRectF(30, 229, w - 60, 40));
    EXPECT_EQ(login_->forgotButton()->frame(), QRectF(30, 279, 100, 40));
    EXPECT_EQ(login_->registerButton()->frame(), QRectF(w - 110, 279, 80, 40));
    // Its page view begins as it comes into view.
    bool begun = false;
    // Any PageBegin event named for the controller counts, wherever it falls among the recorded
    // events.
    for (const auto& e : kit::Analytics::events())
        begun = begun || (e.kind == kit::Analytics::Event::PageBegin && e.page == "KTLoginController");
    EXPECT_TRUE(begun);

    // The directory is created first because saving an image fails when its folder does not exist.
    QDir().mkpath(VELTORA_SCREENSHOT_DIR);
    EXPECT_TRUE(delegate_->window()->grab().save(QString(VELTORA_SCREENSHOT_DIR) + "/login.png", "PNG"));
}

TEST_F(LoginTest, SuccessStoresTheAccountClosesAndPostsLoginSuccess)
{
    typeAndLogIn("13800000001", "123456");
    ASSERT_TRUE(waitUntil([&] { return posted_ == 1; }, 20));
    // value(0) yields an empty request when none was recorded, so the checks below fail instead of
    // crashing.
    const auto request = standin_.api().requests(Path).value(0);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.param("username"), "13800000001");
    EXPECT_EQ(request.param("userpwd"), "e10adc3949ba59abbe56e057f20f883e"); // MD5 of "123456"

    const auto stored = KTAccountTool::account();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->type, "2");
    EXPECT_EQ(stored->nickname, "财经小白");
    EXPECT_NE(stored->token, guest_.token);
    // The new token must be one standin_ can resolve to an account, not merely different from the
    // guest's.
    EXPECT_TRUE(standin_.data().accountForToken(stored->token).has_value());
    // Dismissal runs on virtual time; without this step the login stack would still be presented.
    kit::Clock::advance(1.0);
    EXPECT_FALSE(loginShown());
    EXPECT_TRUE(hudTexts().isEmpty());

    // The menu shows the user when it next appears.
    kit::NotificationCenter::defaultCenter().post("SLIDERNOTI");
    kit::Clock::advance(1.0);
    openMenu();
    EXPECT_EQ(header()->nickLabel()->text(), "财经小白");
    EXPECT_TRUE(header()->loginButton()->isViewHidden());
}

TEST_F(LoginTest, TwoQuickTapsSendTwoRequestsAndEachReplyStoresItsAccount)
{
    typeAndLogIn("13800000001", "123456");
    // The second tap comes before any reply, so two requests go out and each reply posts once.
    kit::Touch::tap(login_->loginButton());
    ASSERT_TRUE(waitUntil([&] { return posted_ == 2; }, 20));
    EXPECT_EQ(standin_.api().requestCount(Path), 2);
    const auto stored = KTAccountTool::account();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->type, "2");
    EXPECT_NE(stored->token, guest_.token);
    kit::Clock::advance(1.0);
    EXPECT_FALSE(loginShown());
}

TEST_F(LoginTest, WrongPasswordShowsItsTextAndKeepsTheScreen)
{
    typeAndLogIn("13800000001", "654321");
    // The HUD appears only with the reply, so the wait is on its text rather than on time.
    ASSERT_TRUE(waitUntil([&] { return !hudTexts().isEmpty(); }, 20));
    EXPECT_EQ(hudTexts(), QStringList{"账号或密码有误"});
    kit::Clock::advance(1.0);
    // A refused login leaves the screen, both typed texts and the guest token in place.
    EXPECT_TRUE(loginShown());
    EXPECT_EQ(login_->accountTextField()->text(), "13800000001");
    EXPECT_EQ(login_->pwdTextField()->text(), "654321");
    EXPECT_EQ(KTAccountTool::account()->token, guest_.token);
    EXPECT_EQ(posted_, 0);
}

TEST_F(LoginTest, EmptyFieldsAskFirstAndSendNothing)
{
    struct Case {
        QString account, password, message;
    };
    // A password of one blank is not empty: it is sent.
    for (const Case& c : {Case{"", "123456", "请输入账号"}, Case{"13800000001", "", "请输入密码"},
                          Case{"", "", "请输入账号"}}) {
        typeAndLogIn(c.account, c.password);
        EXPECT_EQ(hudTexts(), QStringList{c.message});
        // Two seconds let the previous message leave, so each case sees exactly its own message.
        kit::Clock::advance(2.0);
    }
    // Blanks are not trimmed: the username goes as " 1380 " and the password hash is of a single
    // blank.
    typeAndLogIn(" 1380 ", " ");
    ASSERT_TRUE(waitUntil([&] { return standin_.api().requestCount(Path) == 1; }, 20));
    EXPECT_EQ(standin_.api().requests(Path).value(0).param("username"), " 1380 ");
    EXPECT_EQ(standin_.api().requests(Path).value(0).param("userpwd"), StringHash::md5String(" "));
}

TEST_F(LoginTest, OtherCodesChangeNothingAndATransportFailureSaysSo)
{
    // Code 300 with a token in result: the token must not be stored and no message may show.
    standin_.api().script(Path, standin::ScriptedReply::raw(200, "application/json",
                                                             R"({"code":300,"result":{"token":"x"}})"));
    typeAndLogIn("13800000001", "123456");
    ASSERT_TRUE(waitUntil([&] { return standin_.api().requestCount(Path) == 1; }, 20));
    // httpSettled confirms the reply has been handled before the checks that nothing changed.
    ASSERT_TRUE(testing_support::httpSettled());
    kit::Clock::advance(1.0);
    EXPECT_TRUE(loginShown());
    EXPECT_TRUE(hudTexts().isEmpty());
    EXPECT_EQ(KTAccountTool::account()->token, guest_.token);

    // With connections refused, the failure message shows. The wait below is longer because a
    // dropped connection can bring one more attempt.
    standin_.api().refuseConnections();
    typeAndLogIn("13800000001", "123456");
    ASSERT_TRUE(waitUntil([&] { return !hudTexts().isEmpty(); }, 30));
    EXPECT_EQ(hudTexts(), QStringList{"登录失败"});
    EXPECT_TRUE(loginShown());
    EXPECT_EQ(posted_, 0);
}

TEST_F(LoginTest, BackLeavesTheGuestAccountAndPostsNothing)
{
    // The back control is the custom view of the left bar button item.
    kit::Touch::tap(login_->navigationItem()->leftBarButtonItem()->customView());
    kit::Clock::advance(1.0);
    EXPECT_FALSE(loginShown());
    EXPECT_EQ(KTAccountTool::account()->token, guest_.token);
    EXPECT_EQ(posted_, 0);
}

} // namespace
