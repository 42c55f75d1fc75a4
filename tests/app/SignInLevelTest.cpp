#include "account/menu/KTSliderHeaderView.h"
#include "account/rewards/KTDengjiViewController.h"
#include "account/rewards/KTQianDaoViewController.h"
#include "common/widgets/LXGradientProcessView.h"
#include "common/widgets/RWHeaderClickView.h"
#include "common/widgets/XHNavigationController.h"
#include "platform/core/data/NotificationCenter.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/view/Touch.h"
#include "standin/MenuApi.h"
#include "tests/app/MenuFixture.h"

#include <QDir>

using testing_support::waitUntil;

namespace {

class SignInLevelTest : public MenuFixture {
protected:
    template <class T>
    T* open()
    {
        // The page is wrapped in its own navigation controller and presented without animation.
        // The 0.1 s clock step lets presentation run, so the page has started loading when it is
        // returned.
        auto* page = new T;
        slider_->presentViewController(new XHNavigationController(page), false);
        kit::Clock::advance(0.1);
        return page;
    }
    void close()
    {
        // The first step lets pending replies and animations finish before dismissal. The second
        // lets the dismissal complete before the next open() presents again.
        kit::Clock::advance(1.0);
        slider_->dismissViewController(false);
        kit::Clock::advance(1.0);
    }
    static QByteArray json(const QString& s) { return s.toUtf8(); }
};

TEST_F(SignInLevelTest, WeekShowsTheDaysDoneAndOnlyTheDueDayTakesATap)
{
    const QString path = standin::MenuApi::kGetSignsPath;
    struct Case {
        int count;
        int issign;
        int done;     // days shown done
        int tappable; // index of the one tappable day, -1 for none
    };
    // The expected days follow the count modulo 8: 9 gives one day done with day index 1 due, and
    // 8 or 16 gives none done with day 0 due. The issign value changes no expectation.
    const QList<Case> cases{
        {0, 0, 0, 0}, {3, 1, 3, 3}, {5, 0, 5, 5},
        {7, 1, 7, -1}, // the week is done: nothing is due, whatever "issign" says
        {7, 0, 7, -1}, // (the server starts the count again on the eighth day)
        {8, 1, 0, 0}, {9, 1, 1, 1}, {16, 0, 0, 0},
    };
    launch(loggedIn("13800000001"));
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("count %1 signed %2").arg(c.count).arg(c.issign).toStdString());
        standin_.api().script(path, standin::ScriptedReply::raw(
                                        200, "application/json",
                                        json(QString(R"({"code":200,"result":{"signcount":"%1","issign":"%2"}})")
                                                 .arg(c.count)
                                                 .arg(c.issign))));
        auto* page = open<KTQianDaoViewController>();
        // Day seven is never the one due in these cases: it stops taking taps once the state is shown.
        ASSERT_TRUE(waitUntil([&] { return !page->clickView()->button(6)->isUserInteractionEnabled(); }, 10));
        EXPECT_EQ(page->label()->text(), QString("你已连续签到%1天").arg(c.count));
        // After a successful load the whole page stays touchable; only a failed load turns it off.
        EXPECT_TRUE(page->view()->isUserInteractionEnabled());
        for (int i = 0; i < 7; ++i) {
            kit::Button* day = page->clickView()->button(i);
            // A day reads as done by being disabled: with done = 3, buttons 0 to 2 are disabled
            // and 3 to 6 stay enabled.
            EXPECT_EQ(day->isEnabled(), i >= c.done) << i;
            EXPECT_EQ(day->isUserInteractionEnabled(), i == c.tappable) << i;
        }
        close();
    }
}

TEST_F(SignInLevelTest, SigningInMarksTheDayAndARepeatIsRefused)
{
    launch(loggedIn("13800000001"));
    auto* page = open<KTQianDaoViewController>();
    // Waiting for exactly one load request makes sure the tap below acts on loaded state and not
    // on the page's initial buttons.
    ASSERT_TRUE(waitUntil([&] { return standin_.api().requestCount(standin::MenuApi::kGetSignsPath) == 1; }, 10));
    kit::Button* first = page->clickView()->button(0);
    ASSERT_TRUE(waitUntil([&] { return first->isUserInteractionEnabled() && !page->clickView()->button(1)->isUserInteractionEnabled(); }, 10));
    EXPECT_EQ(first->title(), "第一天");
    kit::Touch::tap(first);
    ASSERT_TRUE(waitUntil([&] { return !first->isEnabled(); }, 10));
    EXPECT_FALSE(first->isUserInteractionEnabled());
    EXPECT_EQ(first->currentImage().name(), "jingyan");
    // This is the same colour as ColorExtensions::themeColor(), 0x3A5899.
    EXPECT_EQ(first->currentTitleColor(), QColor(58, 88, 153));
    EXPECT_EQ(page->label()->text(), "你已连续签到1天");
    // The sign-in request must carry the stored account's token, taken from the last request sent
    // to that path.
    EXPECT_EQ(standin_.api().requests(standin::MenuApi::kAddSignsPath).last().param("accesstoken"),
              KTAccountTool::account()->token);
    QDir().mkpath(VELTORA_SCREENSHOT_DIR);
    EXPECT_TRUE(delegate_->window()->grab().save(QString(VELTORA_SCREENSHOT_DIR) + "/sign-in.png", "PNG"));
    close();

    // Opened again the same day: the server refuses a second sign-in.
    standin_.api().script(standin::MenuApi::kGetSignsPath,
                          standin::ScriptedReply::raw(200, "application/json",
                                                      R"({"code":200,"result":{"signcount":"1","issign":"0"}})"));
    page = open<KTQianDaoViewController>();
    kit::Button* second = page->clickView()->button(1);
    ASSERT_TRUE(waitUntil([&] { return second->isUserInteractionEnabled(); }, 10));
    kit::Touch::tap(second);
    ASSERT_TRUE(waitUntil([&] { return hudTexts().contains("当前已经签到"); }, 10));
    // A refused sign-in leaves the day as it was, still enabled and still tappable, and the label
    // keeps its count.
    EXPECT_TRUE(second->isUserInteractionEnabled());
    EXPECT_TRUE(second->isEnabled());
    EXPECT_EQ(page->label()->text(), "你已连续签到1天");
    close();
}

TEST_F(SignInLevelTest, FailedLoadLeavesNoDayToTap)
{
    launch(loggedIn("13800000001"));
    standin_.api().script(standin::MenuApi::kGetSignsPath, standin::ScriptedReply::raw(200, "application/json", R"({"code":401})"));
    auto* page = open<KTQianDaoViewController>();
    // A refused load turns off touches for the whole page; this is the signal that loading has
    // finished.
    ASSERT_TRUE(waitUntil([&] { return !page->view()->isUserInteractionEnabled(); }, 10));
    EXPECT_EQ(page->label()->text(), "你已连续签到0天");
    kit::Touch::tap(page->clickView()->button(0));
    // The half-second step gives any sign-in request time to be sent before the count is checked.
    kit::Clock::advance(0.5);
    EXPECT_EQ(standin_.api().requestCount(standin::MenuApi::kAddSignsPath), 0);
    close();
}

TEST_F(SignInLevelTest, LevelPageShowsTheServersLevelAndTheBarEndsAtItsPercentage)
{
    struct Case {
        const char* name;
        QString type;
        QByteArray body;
        QString badge, left, middle, right;
        // The percentage is the server's bfb times 100, rounded to two decimals: 0.12345 becomes
        // 12.35. A bfb sent as the number 1 instead of a string still gives 100.
        double percent; // < 0: no bar
    };
    // For an account of type "3" the badge and the side labels show level 0 and level 1, with a
    // leading space in the badge. The gradeid 9 is ignored, while syjyz and bfb are still taken
    // from the reply. For type "2" the right-hand label is always gradeid + 1.
    const QList<Case> cases{
        {"user", "2", R"({"code":200,"msg":"success","result":{"gradeid":"3","syjyz":"120","bfb":"0.25"}})", "LV 3",
         " LV 3", "还差120经验", " LV 4", 25},
        {"rounded", "2", R"({"code":200,"msg":"success","result":{"gradeid":"7","syjyz":"5","bfb":"0.12345"}})",
         "LV 7", " LV 7", "还差5经验", " LV 8", 12.35},
        {"full", "2", R"({"code":200,"msg":"success","result":{"gradeid":"1","syjyz":"0","bfb":1}})", "LV 1", " LV 1",
         "还差0经验", " LV 2", 100},
        {"not a full user", "3", R"({"code":200,"msg":"success","result":{"gradeid":"9","syjyz":"40","bfb":"0.5"}})",
         " LV 0", " LV 0", "还差40经验", " LV 1", 50},
        {"refused", "2", R"({"code":401,"msg":"fail"})", "", "", "", "", -1},
    };
    launch(loggedIn("13800000001"));
    const double width = kit::Screen::mainSize().width();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only type "2" is a full login. The other cases save an account of the given type in its
        // place before the page opens.
        KTAccountTool::saveAccount(c.type == "2" ? loggedIn("13800000001") : ofType(c.type));
        const QString token = KTAccountTool::account()->token;
        const QString path = "Api/User/getgrade/accesstoken/" + token;
        standin_.api().script(path, standin::ScriptedReply::raw(200, "application/json", c.body));
        auto* page = open<KTDengjiViewController>();
        // Even the refused reply fills the page's dictionary, so this wait also ends for that
        // case.
        ASSERT_TRUE(waitUntil([&] { return !page->dic().isEmpty(); }, 10));
        // One slash between the base URL and "Api", the token as the last segment.
        EXPECT_EQ(standin_.api().requests(path).size(), 1);
        EXPECT_EQ(page->lab()->text(), c.badge);
        EXPECT_EQ(page->lab()->backgroundColor(), QColor(254, 95, 92));
        if (c.percent < 0) {
            EXPECT_EQ(page->processView(), nullptr);
            close();
            continue;
        }
        ASSERT_NE(page->processView(), nullptr);
        EXPECT_EQ(page->leftLabel()->text(), c.left);
        EXPECT_EQ(page->middleLabel()->text(), c.middle);
        EXPECT_EQ(page->rightLabel()->text(), c.right);
        LXGradientProcessView* bar = page->processView();
        // The bar sits 20 from the left and 300 from the top, 45 high, and is 60 narrower than the
        // screen.
        EXPECT_EQ(bar->frame(), QRectF(20, 300, width - 60, 45));
        kit::Clock::advance(1.5);
        EXPECT_GT(bar->fillRect().width(), 0);
        // Halfway through the animation the fill is between zero and its target. On a 375-wide
        // screen at 25 % the target is (375 − 90) × 0.25 = 71.25.
        EXPECT_LT(bar->fillRect().width(), (width - 90) * c.percent / 100);
        kit::Clock::advance(2.0); // the 3-second animation has ended
        EXPECT_NEAR(bar->fillRect().width(), (width - 90) * c.percent / 100, 1e-6);
        // The mark moves over a track 120 narrower than the screen: 375 wide at 25 % puts it at x
        // = 63.75. The model frame and the on-screen frame must agree once the animation is over.
        EXPECT_NEAR(bar->numberMark()->frame().x(), (width - 120) * c.percent / 100, 1e-6);
        EXPECT_NEAR(bar->numberMark()->presentationFrame().x(), (width - 120) * c.percent / 100, 1e-6);
        EXPECT_NEAR(bar->numberPercent(), c.percent, 1e-6);
        if (QString(c.name) == "user") {
            QDir().mkpath(VELTORA_SCREENSHOT_DIR);
            EXPECT_TRUE(delegate_->window()->grab().save(QString(VELTORA_SCREENSHOT_DIR) + "/level.png", "PNG"));
        }
        close();
    }
}

TEST_F(SignInLevelTest, MenuBadgeAndLevelPageShowTheSameLevel)
{
    launch(loggedIn("13800000001"));
    const QString token = KTAccountTool::account()->token;
    // Opens the slide-out menu, reads the grade image's name from its header, and closes the menu
    // so the next page can be presented.
    auto badge = [&] {
        openMenu();
        const QString name = header()->gradeImageView()->image().name();
        kit::NotificationCenter::defaultCenter().post("SLIDERNOTI"); // closes it again
        kit::Clock::advance(1.0);
        return name;
    };
    auto levelPage = [&] {
        auto* page = open<KTDengjiViewController>();
        EXPECT_TRUE(waitUntil([&] { return !page->dic().isEmpty(); }, 10));
        const QString text = page->lab()->text();
        close();
        return text;
    };
    EXPECT_EQ(badge(), "rank_3");
    EXPECT_EQ(levelPage(), "LV 3");

    // 50 points short of level 4: today's sign-in reaches it.
    ASSERT_TRUE(standin_.data().updateAccount(token, QJsonObject{{"expervalue", "1450"}}));
    auto* page = open<KTQianDaoViewController>();
    kit::Button* first = page->clickView()->button(0);
    ASSERT_TRUE(waitUntil([&] { return standin_.api().requestCount(standin::MenuApi::kGetSignsPath) == 1; }, 10));
    ASSERT_TRUE(waitUntil([&] { return first->isUserInteractionEnabled(); }, 10));
    kit::Touch::tap(first);
    ASSERT_TRUE(waitUntil([&] { return !first->isEnabled(); }, 10));
    close();
    // After the sign-in the badge must move up to the new level, just as the level page does.
    EXPECT_EQ(badge(), "rank_4");
    EXPECT_EQ(levelPage(), "LV 4");

    // A level the server changed on its own: the level page shows it and the
    // badge follows.
    ASSERT_TRUE(standin_.data().updateAccount(token, QJsonObject{{"gradeid", "6"}}));
    // The level page is read first: its fetch brings the server's new grade into the app, and the
    // badge read afterwards must show it too.
    EXPECT_EQ(levelPage(), "LV 6");
    EXPECT_EQ(badge(), "rank_6");
    // Refreshing the level must leave the stored account's token as it was.
    EXPECT_EQ(KTAccountTool::account()->token, token);
}

} // namespace
