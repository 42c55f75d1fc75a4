/*
 * Drives the followed-rooms tab (KTAttViewController) against a local Standin HTTP server. Each
 * test signs in a user or a guest, sets that account's follows directly in the server's data, and
 * shows the tab in its own window. It then checks the grid, the empty-state picture, the HUD and
 * the requests the server logged. SetUp points AppConfig at the server through VELTORA_API_BASEURL
 * and TearDown undoes it; AppConfig::reload() must follow each change of that variable for the app
 * to see it. Time runs on a VirtualClock, so refresh timers and HUD fades only move when a test
 * advances kit::Clock.
 */
#include "common/net/AppConfig.h"
#include "common/account/KTAccountTool.h"
#include "content/follow/KTAttViewController.h"
#include "content/follow/KTAttentionController.h"
#include "live/room/KTPlayController.h"
#include "platform/core/time/Clock.h"
#include "platform/ui/view/BarButtonItem.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/NavigationItem.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/view/Window.h"
#include "standin/ContentApi.h"
#include "standin/Standin.h"
#include "tests/support/Fences.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include "ResourcesDir.h"

using testing_support::waitUntil;

namespace {

// Requests are logged under these exact path strings, and tests count them and read their
// parameters back by the same strings.
constexpr const char* FollowedPath = "Api/Focus/usermarket";
constexpr const char* ClearPath = "Api/Focus/usermarket_flush";
// The room detail request that opening the viewer sends; a tap on the filler cell must not send
// it.
constexpr const char* RoomPath = "Api/liveDetail/getvideos";

// The followed-rooms tab against the stand-in's own sample data: a signed-in
// user (or a guest) whose follows the test sets on the server side.
class FollowedTabTest : public ::testing::Test {
protected:
    // The base URL is exported only after start(), so apiBaseUrl() is read from a running server.
    // Image search paths are set before any view looks up its pictures by name, such as "atten"
    // and "success".
    void SetUp() override
    {
        kit::Image::setSearchPaths({QStringLiteral(VELTORA_RESOURCES)});
        ASSERT_TRUE(standin_.start());
        qputenv("VELTORA_API_BASEURL", standin_.apiBaseUrl().toUtf8());
        AppConfig::reload();
    }
    void TearDown() override
    {
        // Two virtual seconds run out pending refresh timers and HUD fades before the window, and
        // the tab inside it, are destroyed. Then the account, the base URL and the image paths are
        // put back for the next test.
        kit::Clock::advance(2.0);
        window_.reset();
        KTAccountTool::removeAccount();
        qunsetenv("VELTORA_API_BASEURL");
        AppConfig::reload();
        kit::Image::setSearchPaths({});
    }

    QString signInUser()
    {
        // Logs in through the server's data directly, passing the password as its MD5 hex. It
        // stores the returned account for the app, keeps the token for later server calls and
        // empties that user's follows, so each test sets its follows from zero.
        const auto user = standin_.data().login("13800000001", standin::SampleData::md5Hex("123456"));
        EXPECT_TRUE(user.has_value());
        KTAccountTool::saveAccount(KTAccount::accountWithDict(*user));
        token_ = user->value("token").toString();
        standin_.data().clearFollows(token_);
        return token_;
    }
    void follow(const QStringList& roomids)
    {
        // ASSERT_EQ inside this void helper returns only from the helper, not from the test; each
        // id must come back as Followed.
        for (const QString& id : roomids)
            ASSERT_EQ(standin_.data().follow(token_, id), standin::SampleData::FollowResult::Followed);
    }

    // Puts the tab on screen and waits for its first load to come back.
    KTAttViewController* show()
    {
        att_ = new KTAttViewController;
        window_ = std::make_unique<kit::Window>();
        window_->setRootViewController(att_);
        window_->makeKeyAndVisible();
        // The short advance lets timers due right after showing fire. The wait then needs exactly
        // one logged list request and the header no longer refreshing, so the reply has been
        // applied before a test reads bases().
        kit::Clock::advance(0.05);
        EXPECT_TRUE(waitUntil([&] {
            return standin_.api().requestCount(FollowedPath) == 1 && !att_->refreshHeader()->isRefreshing();
        }));
        return att_;
    }
    // Null while no HUD is on the window; tests poll it to catch the clear button's answer.
    kit::ProgressHUD* hud() { return kit::ProgressHUD::HUDForView(window_.get()); }
    // Every reply already on its way has been handled.
    static void settle() { EXPECT_TRUE(testing_support::httpSettled()); }

    // Declared before the server and the window, so it is built first and destroyed last,
    // outliving everything that schedules on the clock.
    testing_support::VirtualClock clock_;
    standin::Standin standin_;
    std::unique_ptr<kit::Window> window_;
    // Points at the window's root controller and is only used while window_ holds that window.
    KTAttViewController* att_ = nullptr;
    QString token_;
};

TEST_F(FollowedTabTest, FollowedRoomsFillTheGridWithAFillerAndAPullAsksAgain)
{
    signInUser();
    // The grid pads an odd count with one filler item: three follows give four cells here, one
    // gives two and two stay two in the other tests.
    follow({"1301", "1101", "1107"}); // the last one is off the air
    auto* att = show();

    const auto asked = standin_.api().requests(FollowedPath);
    EXPECT_EQ(asked.first().param("accesstoken"), token_);
    ASSERT_EQ(att->bases().size(), 4);
    EXPECT_EQ(att->bases().at(0).roomid, "1301");
    EXPECT_EQ(att->bases().at(1).roomid, "1101");
    EXPECT_EQ(att->bases().at(2).roomid, "1107");
    EXPECT_TRUE(att->bases().at(3).isFiller());
    EXPECT_EQ(att->collectionView()->numberOfItems(0), 4);
    EXPECT_TRUE(att->attentionBg()->isHidden());
    EXPECT_EQ(att->attentionBg()->image().name(), "atten");
    // The grid spans the 375-wide window, and its height is 667 less 153 points.
    EXPECT_EQ(att->collectionView()->frame(), QRectF(0, 0, 375, 667 - 153));

    // Load more: the list has one page; the controls stop after 1.5 s.
    att->loadMoreFooter()->beginRefreshing();
    // The 1.4 s and 0.2 s steps bracket the 1.5 s stop: the footer is still refreshing at 1.4 s
    // and stopped at 1.6 s, and no second list request has gone out.
    kit::Clock::advance(1.4);
    EXPECT_TRUE(att->loadMoreFooter()->isRefreshing());
    kit::Clock::advance(0.2);
    EXPECT_FALSE(att->loadMoreFooter()->isRefreshing());
    settle();
    EXPECT_EQ(standin_.api().requestCount(FollowedPath), 1);
    EXPECT_EQ(att->bases().size(), 4);

    // A follow made elsewhere shows after the next pull.
    follow({"1401"});
    att->refreshHeader()->beginRefreshing();
    // The pull replaces the list: four followed rooms now fill the grid without a filler, and 1401
    // takes the slot the filler held.
    ASSERT_TRUE(waitUntil([&] { return att->bases().size() == 4 && !att->bases().at(3).isFiller(); }));
    EXPECT_EQ(att->bases().at(3).roomid, "1401");
    EXPECT_TRUE(waitUntil([&] { return !att->refreshHeader()->isRefreshing(); }));
}

TEST_F(FollowedTabTest, GuestAndUserWithoutFollowsSeeThePicture)
{
    // The log is cleared and window_ reset each round, so show() builds a fresh tab and its
    // requestCount == 1 check holds again in the second round.
    for (bool guest : {true, false}) {
        standin_.api().clearLog();
        if (guest)
            KTAccountTool::saveAccount(KTAccount::accountWithDict(standin_.data().newGuestAccount()));
        else
            signInUser();
        auto* att = show();
        EXPECT_TRUE(att->bases().isEmpty()) << guest;
        EXPECT_FALSE(att->attentionBg()->isHidden()) << guest;
        EXPECT_EQ(standin_.api().requests(FollowedPath).first().param("accesstoken"),
                  KTAccountTool::account()->token);
        window_.reset();
    }
}

TEST_F(FollowedTabTest, RefusedOrFailedListLeavesListAndPictureAsTheyWere)
{
    signInUser();
    follow({"1301"});
    auto* att = show();
    ASSERT_EQ(att->bases().size(), 2);

    standin_.data().clearFollows(token_);
    // The server's follows are emptied, but the reply is scripted to code 401. A tab that applied
    // the empty list would show the picture; instead it must keep its two cells and show no HUD.
    standin_.api().script(FollowedPath, standin::ScriptedReply::raw(200, "application/json", R"({"code":401})"));
    // Reloads the list directly, without the pull control.
    att->loadNewJokes();
    ASSERT_TRUE(waitUntil([&] { return standin_.api().requestCount(FollowedPath) == 2; }));
    settle();
    EXPECT_EQ(att->bases().size(), 2);
    EXPECT_TRUE(att->attentionBg()->isHidden());
    EXPECT_EQ(hud(), nullptr);
}

TEST_F(FollowedTabTest, TapOnAFollowedRoomOpensTheViewerAndTheFillerNothing)
{
    signInUser();
    follow({"1301"});
    auto* att = show();
    ASSERT_EQ(att->bases().size(), 2);

    // Item 1 is the filler; selecting it must send no room detail request.
    att->collectionViewDidSelectItemAtIndexPath(att->collectionView(), kit::IndexPath::forItem(1, 0));
    settle();
    EXPECT_EQ(standin_.api().requestCount(RoomPath), 0);

    att->collectionViewDidSelectItemAtIndexPath(att->collectionView(), kit::IndexPath::forItem(0, 0));
    ASSERT_TRUE(waitUntil([&] { return att->presentedViewController() != nullptr; }));
    kit::Clock::advance(1.0);
    auto* player = qobject_cast<KTPlayController*>(att->presentedViewController());
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->roomid(), "1301");
    // The viewer takes focus "1" from the room detail reply, and its rtmp stream URL ends in the
    // room id.
    EXPECT_EQ(player->focus(), "1"); // followed: the viewer hides its follow button
    EXPECT_EQ(player->url().scheme(), "rtmp");
    EXPECT_TRUE(player->url().path().endsWith("1301"));
    const auto asked = standin_.api().requests(RoomPath);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().param("roomid"), "1301");
    EXPECT_EQ(asked.first().param("accesstoken"), token_);
    // Closes the viewer unanimated before TearDown destroys the window.
    player->dismissViewController(false);
}

TEST_F(FollowedTabTest, ClearButtonEmptiesTheListOrSaysItFailed)
{
    signInUser();
    follow({"1301", "1101"});
    auto* att = show();
    ASSERT_EQ(att->bases().size(), 2);
    kit::BarButtonItem* clear = att->navigationItem()->rightBarButtonItem();
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->title(), "清空");
    EXPECT_EQ(clear->style(), kit::BarButtonItem::Style::Done);

    // Refused: the list stays, the picture goes even over an empty list.
    standin_.api().script(ClearPath, standin::ScriptedReply::raw(200, "application/json", R"({"code":300})"));
    clear->trigger();
    ASSERT_TRUE(waitUntil([&] { return hud() != nullptr; }));
    EXPECT_EQ(hud()->labelText(), "清除失败");
    EXPECT_EQ(att->bases().size(), 2);
    EXPECT_TRUE(att->attentionBg()->isHidden());
    EXPECT_EQ(standin_.data().followedRooms(token_)->size(), 2);
    // Two virtual seconds pass before the next press, so the next wait for a HUD is not met by
    // this one.
    kit::Clock::advance(2.0);

    // The scripted refusal is spent after one use, so this press reaches the server's real clear,
    // which empties both the grid and the server's follows.
    clear->trigger();
    ASSERT_TRUE(waitUntil([&] { return hud() != nullptr; }));
    EXPECT_EQ(hud()->labelText(), "清除成功");
    auto* icon = qobject_cast<kit::ImageView*>(hud()->customView());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->image().name(), "success");
    EXPECT_TRUE(att->bases().isEmpty());
    EXPECT_EQ(att->collectionView()->numberOfItems(0), 0);
    EXPECT_FALSE(att->attentionBg()->isHidden());
    EXPECT_TRUE(standin_.data().followedRooms(token_)->isEmpty());
    EXPECT_EQ(standin_.api().requests(ClearPath).last().param("accesstoken"), token_);
    kit::Clock::advance(2.0);

    // With connections refused, the failure HUD comes only after the request errors, so the wait
    // below allows 20 seconds.
    standin_.api().refuseConnections();
    clear->trigger();
    ASSERT_TRUE(waitUntil([&] { return hud() != nullptr; }, 20));
    EXPECT_EQ(hud()->labelText(), "清除失败");
}

TEST_F(FollowedTabTest, OlderFollowPageAsksWithTheTokenAsAPathSegmentAndIgnoresTheAnswer)
{
    signInUser();
    follow({"1301"});
    // The older follow page sends the token as a path segment rather than as a parameter. Its
    // answer does not reach the screen: the empty picture still shows although one room is
    // followed, and the newer list path is never asked.
    auto* old = new KTAttentionController;
    window_ = std::make_unique<kit::Window>();
    window_->setRootViewController(old);
    window_->makeKeyAndVisible();
    const QString path = QString("Api/Focus/usermarket/accesstoken/%1").arg(token_);
    ASSERT_TRUE(waitUntil([&] { return standin_.api().requestCount(path) == 1; }));
    settle();
    EXPECT_EQ(old->view()->backgroundColor(), QColor(240, 241, 243));
    auto* title = qobject_cast<kit::Label*>(old->navigationItem()->titleView());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "关注");
    QList<kit::ImageView*> pictures;
    // Exactly one image view sits among the page's direct subviews: the empty picture.
    for (kit::View* v : old->view()->subviews())
        if (auto* iv = qobject_cast<kit::ImageView*>(v))
            pictures << iv;
    ASSERT_EQ(pictures.size(), 1);
    EXPECT_EQ(pictures.first()->image().name(), "atten");
    EXPECT_FALSE(pictures.first()->isHidden());
    EXPECT_EQ(standin_.api().requestCount(FollowedPath), 0);
}

} // namespace
