#include "account/login/KTLoginController.h"
#include "account/menu/KTSliderBottomBtn.h"
#include "account/menu/KTSliderCell.h"
#include "common/widgets/XHNavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/view/Touch.h"
#include "tests/app/MenuFixture.h"
#include "tests/support/FakeScreens.h"
#include "tests/support/Settled.h"

#include <QDir>

using testing_support::waitUntil;
using Screen = KTSliderListController::Screen;

namespace {

class SideMenuTest : public MenuFixture {
protected:
    // Every screen the menu opens, as a plain screen named after its entry
    // (installed again at each tap, since launching installs the
    // application's screens).
    void fakeScreens()
    {
        // The name table is built once per test; reinstall runs on every call because launching
        // replaces whatever screens were installed before it.
        if (!fakes_) {
            fakes_ = std::make_unique<FakeScreens>();
            const QList<QPair<Screen, QString>> names{
                {Screen::Wallet, "wallet"},   {Screen::SignIn, "signin"},   {Screen::Level, "level"},
                {Screen::OpenAccount, "kaihu"}, {Screen::Settings, "settings"}, {Screen::Service, "service"},
                {Screen::Info, "info"},       {Screen::Attestation, "attestation"}, {Screen::WelcomeLive, "welcome"}};
            for (const auto& [screen, name] : names)
                fakes_->name(screen, name);
        }
        // Tests that never call this keep the application's own screen makers;
        // ScreensWithoutAMakerOpenNothing relies on that to keep its null install.
        fakes_->reinstall();
    }
    // The name of the screen the menu has put up: "nav:<name>" inside a
    // navigation controller, "<name>" without one; empty when none.
    QString presented() const
    {
        // Only the slider's presented controller counts; a screen pushed inside a tab is not seen
        // here.
        kit::ViewController* top = slider_->presentedViewController();
        if (!top)
            return {};
        if (auto* nav = qobject_cast<XHNavigationController*>(top))
            return "nav:" + nav->viewControllers().value(0)->objectName();
        return top->objectName();
    }
    void dismissAll()
    {
        // The first advance lets a presentation still animating finish, and the dismissal is
        // unanimated. GatesRefuseByAccountStateAndOpenTheRest asserts that no HUD text remains
        // after this, so the two seconds must also outlast a refusal's HUD.
        kit::Clock::advance(1.0);
        if (slider_->presentedViewController())
            slider_->dismissViewController(false);
        kit::Clock::advance(1.0);
    }
    kit::TableViewCell* row(int i)
    {
        // Row i of section 0; a null cell is reported with its index and still returned, so the
        // caller's own check or tap decides what happens next.
        kit::TableViewCell* cell = menu_->tableView()->cellForRow(kit::IndexPath::forRow(i, 0));
        EXPECT_NE(cell, nullptr) << i;
        return cell;
    }
    // Taps an entry: "row<i>", "设置", "客服" or "live".
    void tapEntry(const QString& entry)
    {
        // Re-installs the fakes only in tests that already asked for them.
        if (fakes_)
            fakeScreens();
        // "row4" becomes row 4 through mid(3).toInt(); an unknown entry taps nothing but still
        // advances the clock.
        if (entry.startsWith("row"))
            kit::Touch::tap(row(entry.mid(3).toInt()));
        else if (entry == "设置")
            kit::Touch::tap(menu_->settingButton());
        else if (entry == "客服")
            kit::Touch::tap(menu_->severButton());
        else if (entry == "live")
            kit::Touch::tap(header()->liveButton());
        // A tenth of a second is enough for the tap's immediate effect, a HUD or an unanimated
        // presentation, which the checks read at once.
        kit::Clock::advance(0.1);
    }

    std::unique_ptr<FakeScreens> fakes_;
};

TEST_F(SideMenuTest, FiveRowsAndTwoButtonsLaidOutOverTheBackground)
{
    launch(loggedIn("13800000001"));
    openMenu();
    const QSizeF screen = kit::Screen::mainSize();
    const QStringList titles{"我的账户", "活动中心", "我的等级", "分享APP", "开户"};
    const QStringList icons{"slider_mycount", "slider_active", "slider_mystart", "slider_share", "slider_open"};
    ASSERT_EQ(menu_->lists().size(), 5);
    for (int i = 0; i < 5; ++i) {
        auto* cell = qobject_cast<KTSliderCell*>(row(i));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->titleLabel()->text(), titles[i]);
        EXPECT_EQ(cell->iconImageView()->image().name(), icons[i]);
        EXPECT_FALSE(cell->iconImageView()->image().isNull()) << icons[i].toStdString();
        EXPECT_EQ(cell->frame().height(), 60);
    }
    // The table is 70 % of the width and stops 40 above the bottom, leaving room for the two
    // buttons.
    EXPECT_EQ(menu_->tableView()->frame(), QRectF(0, 0, screen.width() * 0.7, screen.height() - 40));
    EXPECT_EQ(menu_->tableView()->rectForHeader(0).height(), 170);
    EXPECT_EQ(menu_->settingButton()->title(), "设置");
    EXPECT_EQ(menu_->severButton()->title(), "客服");
    // The buttons split the 70 % in two halves of 35 % each; on a 375-wide screen, settings spans
    // 0 to 131.25 and service spans 131.25 to 262.5.
    EXPECT_EQ(menu_->settingButton()->frame(), QRectF(0, screen.height() - 40, screen.width() * 0.35, 40));
    EXPECT_EQ(menu_->severButton()->frame(),
              QRectF(screen.width() * 0.35, screen.height() - 40, screen.width() * 0.35, 40));
    // The title starts at 60: the 20 inset plus the 25-wide image plus a 15 gap.
    EXPECT_EQ(menu_->severButton()->imageRect(), QRectF(20, 7.5, 25, 25));
    EXPECT_EQ(menu_->severButton()->titleRect().left(), 60);

    // A picture of the open menu, to be looked at.
    QDir().mkpath(VELTORA_SCREENSHOT_DIR);
    EXPECT_TRUE(delegate_->window()->grab().save(QString(VELTORA_SCREENSHOT_DIR) + "/side-menu.png", "PNG"));
}

TEST_F(SideMenuTest, HeaderFollowsTheStoredAccount)
{
    struct Case {
        const char* name;
        std::optional<QJsonObject> extra; // none: nothing stored
        QString type;
        bool loginShown;
        bool roomCodeShown;
        QString grade;
        QString sex;
    };
    // The "other type" case shows that a type outside 1, 2 and 3 gets the same header as a guest.
    const QList<Case> cases{
        {"nothing stored", std::nullopt, "", true, false, "rank_0", "slider_sex00"},
        {"guest", QJsonObject{{"gradeid", "1"}, {"gender", "0"}}, "1", true, false, "rank_1", "slider_sex00"},
        {"host", QJsonObject{{"nickname", "黄金<b>老李</b>"}, {"gradeid", "12"}, {"gender", "2"},
                             {"usertype", "2"}, {"roomcode", "100001"}},
         "2", false, true, "rank_12", "slider_sex02"},
        {"user who is no host", QJsonObject{{"gradeid", "3"}, {"gender", "1"}, {"usertype", "1"},
                                            {"roomcode", "5"}},
         "2", false, false, "rank_3", "slider_sex01"},
        {"social user", QJsonObject{{"gradeid", "1"}, {"gender", "1"}}, "3", false, false, "rank_1", "slider_sex01"},
        {"other type", QJsonObject{{"gradeid", "1"}}, "9", true, false, "rank_1", "slider_sex00"},
    };
    launch(loggedIn("13800000001"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Either replaces the account or clears it, while the app keeps running from the single
        // launch above.
        if (c.extra)
            KTAccountTool::saveAccount(ofType(c.type, *c.extra));
        else
            KTAccountTool::removeAccount();
        // The header is rebuilt from the stored account each time the menu shows.
        if (slider_->isLeftOpen())
            kit::NotificationCenter::defaultCenter().post("SLIDERNOTI");
        kit::Clock::advance(1.0);
        openMenu();
        KTSliderHeaderView* h = header();
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->loginButton()->isViewHidden(), !c.loginShown);
        EXPECT_EQ(h->loginButton()->title(), "登录 | 注册");
        for (kit::View* v : QList<kit::View*>{h->nickLabel(), h->gradeImageView(), h->sexImageView(), h->editingInfo()})
            EXPECT_EQ(v->isViewHidden(), c.loginShown);
        EXPECT_FALSE(h->liveButton()->isViewHidden());
        EXPECT_EQ(h->liveButton()->title(), "| 我要直播");
        EXPECT_EQ(h->anchorNum()->isViewHidden(), !c.roomCodeShown);
        // The grade image is checked only when logged in; with the login button shown it is hidden
        // and its image is not checked.
        if (!c.loginShown) {
            EXPECT_EQ(h->gradeImageView()->image().name(), c.grade);
        }
        EXPECT_EQ(h->sexImageView()->image().name(), c.sex);
        EXPECT_EQ(h->iconImageView()->image().name(), "personal_default");
        const auto stored = KTAccountTool::account();
        // The label must carry the stored nickname exactly as stored, including the markup in the
        // host case, and be empty when nothing is stored.
        EXPECT_EQ(h->nickLabel()->text(), stored ? stored->nickname : QString());
        EXPECT_EQ(h->anchorNum()->text(), stored ? stored->roomcode : QString());
    }
}

TEST_F(SideMenuTest, HeaderPlacesItsPartsBesideTheAvatar)
{
    launch(loggedIn("13800000002"));
    openMenu();
    KTSliderHeaderView* h = header();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->frame().size(), QSizeF(kit::Screen::mainSize().width() * 0.7, 170));
    EXPECT_EQ(h->iconImageView()->frame(), QRectF(20, 55, 60, 60));
    EXPECT_EQ(h->iconImageView()->cornerRadius(), 30);
    const QRectF nick = h->nickLabel()->frame();
    // Parts are laid out left to right with 5-point gaps: avatar 20 to 80, nick at 85 and 70 wide,
    // grade at 160, sex at 185 (13 wide, lowered to 65), edit at 185 + 13 + 5 = 203.
    EXPECT_EQ(nick.topLeft(), QPointF(85, 60));
    EXPECT_EQ(nick.width(), 70);
    EXPECT_EQ(h->gradeImageView()->frame(), QRectF(160, 60, 20, 20));
    EXPECT_EQ(h->sexImageView()->frame(), QRectF(185, 65, 13, 13));
    EXPECT_EQ(h->editingInfo()->frame(), QRectF(203, 60, 20, 20));
    EXPECT_EQ(h->anchorNum()->frame().top(), nick.bottom() + 5);
    // The anchor number and the live button are stacked below the nick, each 5 below the one
    // above.
    EXPECT_EQ(h->liveButton()->frame(), QRectF(85, h->anchorNum()->frame().bottom() + 5, 100, 20));
    EXPECT_EQ(h->liveButton()->backgroundColor(), QColor(248, 85, 140));
}

TEST_F(SideMenuTest, GatesRefuseByAccountStateAndOpenTheRest)
{
    struct Case {
        const char* entry;
        QString guest;  // what a guest gets: an error text or the screen
        QString social; // a social-network user without a phone
        QString user;
    };
    // Only the rows gated by account state differ by column; "row4" and settings open for all
    // three states, and service is refused only to a guest.
    const QList<Case> cases{
        {"row0", "请先登录", "请先绑定手机号", "nav:wallet"},
        {"row1", "请先登录", "请先绑定手机号", "nav:signin"},
        {"row2", "请先登录", "请先绑定手机号", "nav:level"},
        {"row4", "nav:kaihu", "nav:kaihu", "nav:kaihu"},
        {"设置", "nav:settings", "nav:settings", "nav:settings"},
        {"客服", "请先登录", "nav:service", "nav:service"},
    };
    launch(std::nullopt);
    fakeScreens();
    openMenu();
    // State 0 is the guest of the launch without account; states 1 and 2 overwrite the stored
    // account in place without relaunching.
    for (int state = 0; state < 3; ++state) {
        if (state == 1)
            KTAccountTool::saveAccount(ofType("3"));
        if (state == 2)
            KTAccountTool::saveAccount(ofType("2"));
        for (const Case& c : cases) {
            // For example, "客服" in state 1 expects "nav:service", while in state 0 it expects the
            // error text.
            const QString expected = state == 0 ? c.guest : state == 1 ? c.social : c.user;
            SCOPED_TRACE(QString("%1 in state %2").arg(c.entry).arg(state).toStdString());
            tapEntry(c.entry);
            if (expected.startsWith("nav:")) {
                EXPECT_EQ(presented(), expected);
                EXPECT_TRUE(hudTexts().isEmpty());
                // Opened without animation.
                EXPECT_FALSE(slider_->isTransitioning());
            } else {
                EXPECT_EQ(presented(), "");
                EXPECT_EQ(hudTexts(), QStringList{expected});
            }
            // Each case starts with nothing presented and no HUD, so one case's result cannot
            // satisfy the next.
            dismissAll();
            ASSERT_TRUE(hudTexts().isEmpty());
        }
    }
}

TEST_F(SideMenuTest, LoginAndEditButtonsOpenTheirScreens)
{
    launch(std::nullopt);
    fakeScreens();
    openMenu();
    kit::Touch::tap(header()->loginButton());
    kit::Clock::advance(0.1);
    // The login screen is not among the fakes, so the real KTLoginController is expected at the
    // root.
    auto* nav = qobject_cast<XHNavigationController*>(slider_->presentedViewController());
    ASSERT_NE(nav, nullptr);
    EXPECT_TRUE(qobject_cast<KTLoginController*>(nav->viewControllers().value(0)));
    dismissAll();

    KTAccountTool::saveAccount(ofType("2"));
    // This closes the menu opened above so that opening it again rebuilds the header for the type
    // "2" account, which shows the edit button.
    kit::NotificationCenter::defaultCenter().post("SLIDERNOTI");
    kit::Clock::advance(1.0);
    openMenu();
    kit::Touch::tap(header()->editingInfo());
    kit::Clock::advance(0.1);
    EXPECT_EQ(presented(), "nav:info");
}

TEST_F(SideMenuTest, GoLiveAsksTheServerFirst)
{
    const QString path = KTSliderListController::kLiveStatusPath;
    struct Case {
        const char* name;
        std::optional<QByteArray> body; // scripted reply; none: the stand-in's own
        QString account;                // "host", "user" or "social"
        QString screen;
        QStringList huds;
    };
    const QList<Case> cases{
        {"verified host", std::nullopt, "host", "welcome", {}},
        {"user not verified", std::nullopt, "user", "nav:attestation", {}},
        {"refused", QByteArray(R"({"code":300,"result":"x"})"), "social", "nav:attestation", {}},
        {"under review", QByteArray(R"({"code":200,"result":{"status":"3"}})"), "user", "", {"信息正在审核，请耐心等待..."}},
        {"no status", QByteArray(R"({"code":200,"result":{}})"), "host", "", {}},
        {"other status", QByteArray(R"({"code":200,"result":{"status":4}})"), "host", "", {}},
        {"other code", QByteArray(R"({"code":500,"result":{"status":1}})"), "host", "", {}},
    };
    launch(loggedIn("13800000001"));
    fakeScreens(); // over the application's own makers
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The account is switched before each tap, so the token checked below is that of the
        // case's account.
        KTAccountTool::saveAccount(c.account == "host" ? loggedIn("13800000002")
                                   : c.account == "user" ? loggedIn("13800000001")
                                                         : ofType("3"));
        if (c.body)
            standin_.api().script(path, standin::ScriptedReply::raw(200, "application/json", *c.body));
        // Counting from before the tap makes the wait below see exactly one new request, whatever
        // earlier cases sent.
        const int before = standin_.api().requestCount(path);
        openMenu();
        tapEntry("live");
        ASSERT_TRUE(waitUntil([&] { return standin_.api().requestCount(path) == before + 1; }, 20));
        const auto request = standin_.api().requests(path).last();
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.param("accesstoken"), KTAccountTool::account()->token);
        // The reply is handled once it arrives (nothing shows until then).
        if (c.screen.isEmpty() && c.huds.isEmpty()) {
            ASSERT_TRUE(testing_support::settled());
        } else {
            ASSERT_TRUE(waitUntil([&] { return !presented().isEmpty() || !hudTexts().isEmpty(); }, 20));
        }
        EXPECT_EQ(presented(), c.screen);
        EXPECT_EQ(hudTexts(), c.huds);
        if (c.screen == "welcome") {
            // Full screen, animated, without a navigation controller.
            EXPECT_TRUE(slider_->isTransitioning());
            EXPECT_EQ(slider_->presentedViewController()->modalPresentationStyle(),
                      kit::ViewController::ModalStyle::FullScreen);
        }
        dismissAll();
    }
}

TEST_F(SideMenuTest, GoLiveOfAGuestAsksToLogInAndSendsNothing)
{
    // Called before launch, so the fakes are built then and put in again by tapEntry, after the
    // launch has replaced them.
    fakeScreens();
    launch(std::nullopt);
    openMenu();
    tapEntry("live");
    // The refusal is immediate; the HUD is there right after the tap, before any network wait.
    EXPECT_EQ(hudTexts(), QStringList{"请先登录"});
    kit::Clock::advance(1.0);
    // Waiting for HTTP to settle makes the zero count mean that no request was sent, rather than
    // one still on its way.
    ASSERT_TRUE(testing_support::httpSettled());
    EXPECT_EQ(standin_.api().requestCount(KTSliderListController::kLiveStatusPath), 0);
    EXPECT_EQ(presented(), "");
}

TEST_F(SideMenuTest, ScreensWithoutAMakerOpenNothing)
{
    launch(loggedIn("13800000001"));
    // fakeScreens is never called here, so tapEntry leaves this null install in place for every
    // tap.
    ScreenFactory::install(nullptr);
    openMenu();
    // "分享APP" (row 3) opens the share panel itself; "开户" (row 4): KaiHuTest.
    for (const char* entry : {"row0", "row1", "row2", "设置", "客服"}) {
        tapEntry(entry);
        EXPECT_EQ(slider_->presentedViewController(), nullptr) << entry;
    }
    EXPECT_TRUE(hudTexts().isEmpty());
}

TEST_F(SideMenuTest, MenuOpensAndClosesWithTheShellAndShowsTheNewAccountWhenReopened)
{
    launch(std::nullopt);
    openMenu();
    ASSERT_TRUE(slider_->isLeftOpen());
    EXPECT_FALSE(header()->loginButton()->isViewHidden());

    // A tap on the visible centre closes it.
    kit::Touch::tap(delegate_->window(), QPointF(kit::Screen::mainSize().width() * 0.85, 300));
    kit::Clock::advance(1.0);
    EXPECT_FALSE(slider_->isLeftOpen());

    // The account changes while the menu is closed; reopening it is what shows the new nickname.
    KTAccountTool::saveAccount(loggedIn("13800000001"));
    openMenu();
    ASSERT_TRUE(slider_->isLeftOpen());
    EXPECT_TRUE(header()->loginButton()->isViewHidden());
    EXPECT_EQ(header()->nickLabel()->text(), "财经小白");

    kit::NotificationCenter::defaultCenter().post("SLIDERNOTI");
    kit::Clock::advance(1.0);
    EXPECT_FALSE(slider_->isLeftOpen());
}

} // namespace
