#include "tests/live/PlayFixture.h"

#include "live/room/KTChatCell.h"
#include "live/room/LiveHeartsView.h"
#include "platform/core/time/FrameClock.h"
#include "platform/media/engine/AudioSession.h"
#include "platform/media/player/LivePlayer.h"
#include "platform/media/player/LivePlayerView.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/graphics/Color.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/view/Touch.h"

#include <QJsonDocument>
#include <cmath>

namespace {

class KTPlayControllerTest : public PlayFixture {
protected:
    // Opens the room and steps frames until the one that admits it (room
    // messages are taken in on a frame); nothing of the frames after runs.
    bool openAdmittedOnManualFrames()
    {
        open();
        return waitFor([&] {
            kit::FrameClock::step();
            return screen->player() != nullptr;
        });
    }
};

// The hearts floating over a room's view (drawn together by one view).
QList<LiveHeartsView::Heart> hearts(kit::View* view)
{
    QList<LiveHeartsView::Heart> out;
    if (auto* floating = view->findChild<LiveHeartsView*>(QStringLiteral("hearts")))
        for (const auto& h : floating->hearts())
            out << h;
    return out;
}

TEST_F(KTPlayControllerTest, OpeningShowsOnlyTheCoverUntilAdmitted)
{
    server.ignore("login"); // no answer yet
    open();
    ASSERT_TRUE(waitFor([&] { return server.framesOfType("login").size() == 1; }));
    settle();
    const auto views = screen->view()->subviews();
    ASSERT_EQ(views.size(), 1);
    kit::ImageView* cover = screen->huancongImageView();
    EXPECT_EQ(views[0], cover);
    EXPECT_EQ(cover->frame(), QRectF(0, 0, 375, 667));
    // Its picture is drawn aside for the screen it covers.
    ASSERT_TRUE(waitFor([&] { return !cover->image().isNull(); }));
    EXPECT_EQ(cover->image().image().size(), (QSizeF(375, 667) * kit::Screen::scale()).toSize());
    const auto parts = cover->subviews();
    ASSERT_EQ(parts.size(), 2);
    auto* label = qobject_cast<kit::Label*>(parts[0]);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "正在缓冲中...");
    EXPECT_EQ(label->center(), QPointF(187.5, 333.5));
    auto* close = qobject_cast<kit::Button*>(parts[1]);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->frame(), QRectF(315, 20, 40, 40));
    EXPECT_EQ(screen->player(), nullptr);
    EXPECT_EQ(server.framesOfType("login")[0].object,
              (QJsonObject{{"type", "login"}, {"accesstoken", "tok-viewer"}, {"roomid", "r1"}}));

    // Its close button leaves: connection closed, screen gone, and an
    // admission that comes late starts nothing.
    kit::Touch::tap(close);
    EXPECT_TRUE(screen->socket()->isClosedOnPurpose());
    EXPECT_TRUE(dismissed());
    EXPECT_TRUE(waitFor([&] { return server.openConnectionCount() == 0; }));
}

TEST_F(KTPlayControllerTest, AdmissionPlaysAndBuildsTheRoom)
{
    openAdmitted();
    EXPECT_EQ(screen->webcastid(), QJsonValue("w-77"));
    EXPECT_FALSE(screen->isCoverShown());
    EXPECT_EQ(screen->reconnectCount(), 0);
    EXPECT_EQ(kit::AudioSession::sharedInstance()->category(), kit::AudioSession::Category::Playback);
    EXPECT_TRUE(kit::IdleTimer::isDisabled());
    EXPECT_EQ(screen->player()->options().packetTimeout, 10.0);
    EXPECT_TRUE(screen->player()->options().playInBackground);

    // The picture lowest, full screen; the spinner topmost.
    const auto views = screen->view()->subviews();
    auto* picture = screen->player()->view();
    EXPECT_EQ(picture->parentWidget(), screen->view());
    EXPECT_EQ(picture->geometry(), QRect(0, 0, 375, 667));
    EXPECT_EQ(screen->view()->children().indexOf(picture) < screen->view()->children().indexOf(screen->headerView()), true);
    EXPECT_EQ(views.last(), screen->activityIndicatorView());

    // The header: audience count from the login reply.
    kit::View* header = screen->headerView();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->frame(), QRectF(10, 40, 168, 44));
    EXPECT_EQ(screen->renshuLabel()->superview(), header);
    EXPECT_EQ(screen->renshuLabel()->frame(), QRectF(44, 22, 70, 20));
    EXPECT_EQ(screen->renshuLabel()->text(), "1");

    // The bottom row.
    EXPECT_EQ(screen->bottomBtnsBg()->frame(), QRectF(0, 627, 375, 40));
    EXPECT_EQ(screen->closeButton()->frame(), QRectF(315, 0, 40, 40));
    EXPECT_EQ(screen->giftButton()->frame(), QRectF(167.5, 0, 40, 40));
    EXPECT_EQ(screen->chatButton()->frame(), QRectF(20, 0, 40, 40));
    EXPECT_EQ(screen->hongbaoButton()->frame(), QRectF(247.5, 0, 40, 40));
    EXPECT_FALSE(screen->giftButton()->backgroundImage().isNull());

    // The chat list with the notice row.
    EXPECT_EQ(screen->chatTableView()->frame(), QRectF(0, 2 * 667.0 / 3 - 40, 375, 667.0 / 3));
    ASSERT_EQ(screen->chatDataArray().size(), 1);
    EXPECT_EQ(screen->chatDataArray()[0]->nickname, "管理员：");
    EXPECT_TRUE(screen->chatDataArray()[0]->gradeid.isEmpty());

    // An audience update.
    server.sendJson(viewerConnection(), {{"type", "login"}, {"code", "11"}, {"person", "25"}});
    EXPECT_TRUE(waitFor([&] { return screen->renshuLabel()->text() == "25"; }));
    // A reconnect's admission starts nothing again.
    kit::LivePlayer* player = screen->player();
    server.dropAll();
    ASSERT_TRUE(waitFor([&] { return screen->wedSocketStatus(); }));
    kit::Clock::advance(2.0);
    ASSERT_TRUE(waitFor([&] { return server.framesOfType("login").size() == 2; }));
    settle();
    EXPECT_EQ(screen->player(), player);
    EXPECT_EQ(screen->chatDataArray().size(), 1);
}

// Frames stepped by hand for the life of the scope.
struct ManualFrames {
    ManualFrames() { kit::FrameClock::setManual(true); }
    ~ManualFrames() { kit::FrameClock::setManual(false); }
};

TEST_F(KTPlayControllerTest, AdmissionLaysTheRoomOutOnePartAFrame)
{
    ManualFrames frames;
    ASSERT_TRUE(openAdmittedOnManualFrames());
    // The admission's own turn: the picture playing and the chat with its
    // notice row, nothing else yet.
    EXPECT_EQ(screen->player()->view()->parentWidget(), screen->view());
    EXPECT_EQ(screen->chatDataArray().size(), 1);
    EXPECT_EQ(screen->headerView(), nullptr);
    EXPECT_EQ(screen->closeButton(), nullptr);
    EXPECT_FALSE(screen->isRoomBuilt());

    kit::FrameClock::step();
    EXPECT_NE(screen->headerView(), nullptr);
    EXPECT_EQ(screen->closeButton(), nullptr);
    kit::FrameClock::step();
    EXPECT_NE(screen->closeButton(), nullptr);
    EXPECT_FALSE(screen->isRoomBuilt());
    kit::FrameClock::step();
    EXPECT_TRUE(screen->isRoomBuilt());
    EXPECT_EQ(screen->view()->subviews().last(), screen->activityIndicatorView());
}

TEST_F(KTPlayControllerTest, LeavingStopsTheRoomsLayingOut)
{
    ManualFrames frames;
    ASSERT_TRUE(openAdmittedOnManualFrames());
    screen->buttonPressed();
    for (int i = 0; i < 3; ++i)
        kit::FrameClock::step();
    EXPECT_EQ(screen->headerView(), nullptr);
    EXPECT_EQ(screen->closeButton(), nullptr);
    EXPECT_FALSE(screen->isRoomBuilt());
}

TEST_F(KTPlayControllerTest, RoomWithoutBroadcastShowsTheAlertAndReturns)
{
    server.forceCode("login", "44", 1);
    open();
    ASSERT_TRUE(waitFor([&] { return alert() != nullptr; }));
    kit::Clock::advance(0.5);
    EXPECT_EQ(alert()->alertTitle(), "温馨提示");
    EXPECT_EQ(alert()->message(), "亲！当前房间还没有开播，请返回观看其他房间直播。");
    ASSERT_EQ(alert()->actions().size(), 1);
    EXPECT_EQ(alert()->actions()[0]->style(), kit::AlertAction::Style::Cancel);
    EXPECT_TRUE(alert()->tapAction("返回"));
    kit::Clock::advance(1.0);
    EXPECT_TRUE(dismissed());
}

TEST_F(KTPlayControllerTest, HostEndingPausesAndShowsTheEnd)
{
    openAdmitted();
    server.sendJson(viewerConnection(), {{"type", "zhuboout"}});
    ASSERT_TRUE(waitFor([&] { return alert() != nullptr; }));
    kit::Clock::advance(0.5);
    EXPECT_EQ(alert()->message(), "当前直播已经结束");
    EXPECT_TRUE(screen->socket()->isClosedOnPurpose());
    EXPECT_TRUE(waitFor([&] { return screen->player()->status() == kit::LivePlayerStatus::Paused; }));
    // No reconnect while the alert is up.
    kit::Clock::advance(5.0);
    settle();
    EXPECT_EQ(server.framesOfType("login").size(), 1);
    EXPECT_TRUE(alert()->tapAction("退出"));
    EXPECT_TRUE(dismissed());
}

TEST_F(KTPlayControllerTest, FollowButtonByFocus)
{
    struct Case {
        QString focus;
        bool shown;
        bool acts;
        double headerWidth;
    } cases[] = {{"0", true, true, 168}, {"1", false, false, 128}, {"2", true, true, 168},
                 {"", true, true, 168},   {"abc", true, true, 168}, {"7", true, false, 168}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.focus.toStdString());
        openAdmitted(c.focus);
        kit::Button* follow = screen->followButton();
        ASSERT_NE(follow, nullptr);
        EXPECT_EQ(follow->frame(), QRectF(118, 10, 40, 24));
        EXPECT_EQ(follow->title(), "关注");
        EXPECT_EQ(follow->backgroundColor(), QColor(58, 88, 153));
        EXPECT_EQ(!follow->isViewHidden(), c.shown);
        EXPECT_EQ(follow->actionCount(kit::Control::TouchUpInside) > 0, c.acts);
        EXPECT_EQ(screen->headerView()->frame().width(), c.headerWidth);
        screen->buttonPressed();
        ASSERT_TRUE(dismissed());
    }
}

TEST_F(KTPlayControllerTest, FollowingAsGuestAndByReply)
{
    // A guest is asked to log in; nothing is sent.
    openAdmitted("2");
    kit::Touch::tap(screen->followButton());
    EXPECT_EQ(hudTexts(), QStringList{"请先登录！"});
    settle();
    EXPECT_EQ(api.requestCount("Api/Focus/addUserRooms"), 0);
    kit::Clock::advance(1.0); // the message goes
    screen->buttonPressed();
    ASSERT_TRUE(dismissed());

    // Refused: "关注失败", the button stays.
    followCode = 300;
    openAdmitted("0");
    kit::Touch::tap(screen->followButton());
    ASSERT_TRUE(waitFor([&] { return hudTexts().contains("关注失败"); }));
    kit::Clock::advance(1.0); // the message goes
    EXPECT_FALSE(screen->followButton()->isViewHidden());
    const auto req = api.requests("Api/Focus/addUserRooms");
    ASSERT_EQ(req.size(), 1);
    EXPECT_EQ(req[0].param("accesstoken"), "tok-viewer");
    EXPECT_EQ(req[0].param("roomid"), "r1");

    // Followed: the button goes and the header narrows.
    followCode = 200;
    kit::Touch::tap(screen->followButton());
    ASSERT_TRUE(waitFor([&] { return screen->followButton()->isViewHidden(); }));
    EXPECT_EQ(screen->headerView()->frame(), QRectF(10, 40, 128, 44));
    EXPECT_EQ(screen->focus(), "0");

    // A transport failure is a failure too.
    api.script("Api/Focus/addUserRooms", standin::ScriptedReply::raw(500, "text/plain", "x"));
    screen->attClick(screen->followButton());
    EXPECT_TRUE(waitFor([&] { return hudTexts().count("关注失败") == 2; }));
}

TEST_F(KTPlayControllerTest, PlayerRetriesAfterOneAndTwoSecondsThenAsks)
{
    openAdmitted("0", refusedUrl());
    kit::LivePlayer* player = screen->player();
    ASSERT_TRUE(waitFor([&] { return screen->reconnectCount() == 1; }));
    // Errors after the first.
    int errors = 0;
    QObject::connect(player, &kit::LivePlayer::stoppedWithError, [&] { ++errors; });
    EXPECT_TRUE(screen->isPlayerRetryPending());
    settle();
    EXPECT_EQ(errors, 0); // nothing plays again before its time
    kit::Clock::advance(0.9);
    settle();
    EXPECT_EQ(errors, 0);
    kit::Clock::advance(0.1); // 1 s after the first error
    ASSERT_TRUE(waitFor([&] { return screen->reconnectCount() == 2; }));
    EXPECT_EQ(errors, 1);
    kit::Clock::advance(1.9);
    settle();
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(kit::IdleTimer::isDisabled());
    kit::Clock::advance(0.1); // 2 s after the second
    ASSERT_TRUE(waitForAlert("当前网络状态不好，请检查网络设置"));
    EXPECT_EQ(errors, 2);
    EXPECT_EQ(alert()->alertTitle(), "提示");
    EXPECT_EQ(alert()->message(), "当前网络状态不好，请检查网络设置");
    EXPECT_FALSE(kit::IdleTimer::isDisabled());
    EXPECT_FALSE(screen->isPlayerRetryPending());

    // "重连" plays again; the next error asks at once.
    EXPECT_TRUE(alert()->tapAction("重连"));
    ASSERT_TRUE(waitStepping([&] { return errors == 3; }));
    ASSERT_TRUE(waitForAlert("当前网络状态不好，请检查网络设置"));
    EXPECT_EQ(screen->reconnectCount(), 2);
    EXPECT_TRUE(alert()->tapAction("退出"));
    EXPECT_TRUE(dismissed());
}

// The player and the room connection fail together: the connection's
// reconnect alert waits behind the player's instead of being lost, so after
// "重连" the room can be brought back too, and its traffic flows again.
TEST_F(KTPlayControllerTest, PlayerAndRoomFailingTogetherBothComeBack)
{
    openAdmitted("0", refusedUrl());
    kit::LivePlayer* player = screen->player();
    int errors = 0;
    QObject::connect(player, &kit::LivePlayer::stoppedWithError, [&] { ++errors; });
    ASSERT_TRUE(waitForAlert("当前网络状态不好，请检查网络设置"));

    // Meanwhile the room connection drops four times: three reconnects, then
    // it asks the user.
    for (int n = 1; n <= 4; ++n) {
        const int connection = viewerConnection();
        ASSERT_GE(connection, 0) << n;
        server.drop(connection);
        ASSERT_TRUE(waitFor([&] { return viewerConnection() < 0; })) << n;
        if (n < 4) {
            ASSERT_TRUE(waitStepping([&] { return viewerConnection() >= 0; })) << n;
        }
    }
    EXPECT_FALSE(screen->socket()->isReconnectPending());
    settle();
    EXPECT_EQ(alert()->message(), "当前网络状态不好，请检查网络设置");

    // "重连" restarts the player; then the room's question comes up.
    EXPECT_TRUE(alert()->tapAction("重连"));
    ASSERT_TRUE(waitStepping([&] { return errors >= 1; }));
    ASSERT_TRUE(waitForAlert("当前网络状态不稳定"));
    EXPECT_TRUE(alert()->tapAction("尝试重新连接"));
    ASSERT_TRUE(waitStepping([&] { return viewerConnection() >= 0; }));

    // Room traffic reaches the screen again.
    const int rows = screen->chatDataArray().size();
    server.sendToRoom("r1", {{"type", "chat"}, {"code", "11"}, {"nickname", "小红"},
                             {"content", "回来了"}, {"gradeid", "2"}, {"frmuserid", "u5"}});
    ASSERT_TRUE(waitFor([&] { return screen->chatDataArray().size() == rows + 1; }));
}

// The player and the room connection drop together: the room's question
// comes first and the player's after it, whichever gave up first; both put
// trying again on the right, leaving on the left.
TEST_F(KTPlayControllerTest, WhenBothDropTheRoomAsksFirstAndBothPutRetryOnTheRight)
{
    openAdmitted("0", refusedUrl());
    QPointer<kit::LivePlayer> player = screen->player();
    ASSERT_TRUE(player);
    int errors = 0;
    QObject::connect(player, &kit::LivePlayer::stoppedWithError, [&] { ++errors; });
    // The room server goes away: the connection tries three times by itself,
    // two seconds apart, then asks. The player gives up on the way: the clock
    // moves only across the player's waits between its tries (its failures
    // come on real time, however slowly on a busy machine), so it has given
    // up within three of the room's six seconds. It gave up when a failure
    // leaves its count of tries where it was, at two: its question then waits
    // while the room is trying again.
    server.close();
    ASSERT_TRUE(waitFor([&] { return screen->socket()->isReconnecting(); }));
    int handled = errors;
    int lastCount = screen->reconnectCount();
    if (lastCount > 0)
        kit::Clock::advance(std::pow(2.0, lastCount) * 0.5);
    for (;;) {
        // A failure may come in while the clock moves: each is waited for once.
        ASSERT_TRUE(waitFor([&] { return errors > handled; }));
        handled = errors;
        const int count = screen->reconnectCount();
        if (count >= 2 && count == lastCount)
            break;
        lastCount = count;
        kit::Clock::advance(std::pow(2.0, count) * 0.5);
    }
    EXPECT_TRUE(screen->socket()->isReconnecting());
    EXPECT_EQ(alert(), nullptr);
    ASSERT_TRUE(waitForAlert("当前网络状态不稳定"));
    EXPECT_GE(screen->reconnectCount(), 2);
    EXPECT_EQ(testing_support::alertButtonLayout(alert()), "退出直播间 | 尝试重新连接");
    EXPECT_TRUE(alert()->tapAction("尝试重新连接"));
    ASSERT_TRUE(waitForAlert("当前网络状态不好，请检查网络设置"));
    EXPECT_EQ(testing_support::alertButtonLayout(alert()), "退出 | 重连");
    EXPECT_TRUE(alert()->tapAction("退出"));
    EXPECT_TRUE(dismissed());
}

TEST_F(KTPlayControllerTest, LeavingEndsPlayerRetriesAndReconnects)
{
    openAdmitted("0", refusedUrl());
    QPointer<kit::LivePlayer> player = screen->player();
    int errors = 0;
    QObject::connect(player, &kit::LivePlayer::stoppedWithError, [&] { ++errors; });
    ASSERT_TRUE(waitFor([&] { return screen->isPlayerRetryPending(); }));
    // Also a connection drop with its reconnect pending.
    server.dropAll();
    ASSERT_TRUE(waitFor([&] { return screen->socket()->isReconnectPending(); }));

    kit::Touch::tap(screen->closeButton());
    EXPECT_TRUE(screen->hasLeft());
    EXPECT_FALSE(screen->isPlayerRetryPending());
    EXPECT_FALSE(screen->socket()->isReconnectPending());
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FALSE(kit::IdleTimer::isDisabled());
    const int before = errors;
    const auto logins = server.framesOfType("login").size();
    kit::Clock::advance(10.0);
    settle();
    EXPECT_EQ(errors, before);
    EXPECT_TRUE(!player || !player->isPlaying());
    EXPECT_EQ(server.framesOfType("login").size(), logins);
    EXPECT_EQ(alert(), nullptr);
    EXPECT_TRUE(dismissed());
    EXPECT_EQ(server.openConnectionCount(), 0);
}

TEST_F(KTPlayControllerTest, ChatLineGoesOutAndComesBackAsARow)
{
    openAdmitted();
    const double listY = screen->chatTableView()->frame().y();
    kit::Touch::tap(screen->chatButton());
    kit::View* bar = screen->LiaoTian();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(screen->textField()->isFirstResponder());
    EXPECT_TRUE(kit::Keyboard::shared()->isShown());
    kit::Clock::advance(0.5);
    // The bar and the list rise by the keyboard's height.
    EXPECT_EQ(bar->frame(), QRectF(0, 627 - kit::Keyboard::kHeight, 375, 44));
    EXPECT_EQ(screen->chatTableView()->frame().y(), listY - kit::Keyboard::kHeight);

    kit::Button* send = screen->sendBtn();
    EXPECT_EQ(send->title(), "发送");
    EXPECT_EQ(send->backgroundColor(), kit::Color::gray());
    type(screen->textField(), "大");
    EXPECT_EQ(send->backgroundColor(), QColor(58, 88, 153));
    backspace(screen->textField());
    EXPECT_EQ(send->backgroundColor(), kit::Color::gray());
    type(screen->textField(), "大盘今天怎么走");
    kit::Touch::tap(send);
    EXPECT_EQ(screen->textField()->text(), "");
    EXPECT_EQ(send->backgroundColor(), kit::Color::gray());
    EXPECT_TRUE(kit::Keyboard::shared()->isShown());

    ASSERT_TRUE(waitFor([&] { return screen->chatDataArray().size() == 2; }));
    const auto frames = server.framesOfType("chat");
    ASSERT_EQ(frames.size(), 1);
    EXPECT_TRUE(frames[0].binary);
    EXPECT_EQ(frames[0].object, (QJsonObject{{"type", "chat"},
                                             {"content", "大盘今天怎么走"},
                                             {"webadress", "2"},
                                             {"webcastid", "w-77"}}));
    const auto row = screen->chatDataArray()[1];
    EXPECT_EQ(row->nickname, "小明");
    EXPECT_EQ(row->gradeid, "3");
    settle();
    auto* cell = qobject_cast<KTChatCell*>(screen->chatTableView()->cellForRow({0, 1}));
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->graidImageView()->image().isNull());
    EXPECT_EQ(cell->contentLabel()->text(), "大盘今天怎么走");
    EXPECT_GT(row->cellHeight, 10);
    EXPECT_EQ(screen->chatTableView()->rectForRow({0, 1}).height(), row->cellHeight);

    // A tap on the room: one heart, keyboard and bar gone, list back.
    kit::Touch::tap(screen->view(), QPointF(200, 120)); // on the picture
    EXPECT_FALSE(kit::Keyboard::shared()->isShown());
    kit::Clock::advance(0.6);
    EXPECT_TRUE(bar->isViewHidden());
    EXPECT_EQ(bar->frame().y(), 667);
    EXPECT_EQ(screen->chatTableView()->frame().y(), listY);
    EXPECT_TRUE(waitFor([&] { return server.framesOfType("heart").size() == 1; }));
}

TEST_F(KTPlayControllerTest, GuestCannotOpenTheInputBar)
{
    openAdmitted("2");
    kit::Touch::tap(screen->chatButton());
    EXPECT_EQ(screen->LiaoTian(), nullptr);
    EXPECT_EQ(hudTexts(), QStringList{"请先登录！"});
}

TEST_F(KTPlayControllerTest, RefusedLinesShowTheirMessages)
{
    struct Case {
        QJsonObject reply;
        QString text;
    } cases[] = {
        // Identical messages one after another show once while up (HUDHelper),
        // so the two codes with the same text are not neighbours here.
        {{{"type", "chat"}, {"code", "1"}}, "发送失败，数据异常"},
        {{{"type", "chat"}, {"code", "0"}, {"cy", "敏感词语"}}, "请勿输入敏感词语"},
        {{{"type", "chat"}, {"code", "2"}}, "发送失败，数据异常"},
        {{{"type", "chat"}}, "游客不能发言，请登录"},
    };
    openAdmitted();
    int n = 0;
    for (const auto& c : cases) {
        server.sendJson(viewerConnection(), c.reply);
        ++n;
        ASSERT_TRUE(waitFor([&] { return hudTexts().size() == n; })) << c.text.toStdString();
        EXPECT_EQ(hudTexts().last(), c.text);
    }
    EXPECT_EQ(screen->chatDataArray().size(), 1);

    // The server's own refusal of a sensitive line.
    kit::Clock::advance(1.5); // the messages go
    ASSERT_TRUE(hudTexts().isEmpty());
    kit::Touch::tap(screen->chatButton());
    ASSERT_NE(screen->textField(), nullptr);
    type(screen->textField(), "有内幕消息");
    kit::Touch::tap(screen->sendBtn());
    ASSERT_TRUE(waitFor([&] { return hudTexts().size() == 1; }));
    EXPECT_EQ(hudTexts().last(), "请勿输入敏感词语");
}

TEST_F(KTPlayControllerTest, EachTapSendsOneHeartAndEachHeartFloatsOne)
{
    openAdmitted();
    // A tap draws nothing by itself.
    kit::Touch::tap(screen->view(), QPointF(100, 300));
    kit::Touch::tap(screen->chatTableView(), QPointF(100, 50));
    ASSERT_TRUE(waitFor([&] { return server.framesOfType("heart").size() == 2; }));
    for (const auto& f : server.framesOfType("heart")) {
        EXPECT_TRUE(f.binary);
        EXPECT_EQ(f.object, (QJsonObject{{"type", "heart"}}));
    }
    // The relays come back: one heart each, at the lower right.
    ASSERT_TRUE(waitFor([&] { return hearts(screen->view()).size() == 2; }));
    settle();
    EXPECT_EQ(server.framesOfType("heart").size(), 2);
    auto floating = hearts(screen->view());
    ASSERT_EQ(floating.size(), 2);
    EXPECT_NE(floating[0].fillColor, floating[1].fillColor);
    for (const auto& h : floating)
        EXPECT_EQ(h.path.start, QPointF(375 / 1.2, 667 - 100));
    // "person" on a heart counts for the audience.
    server.sendJson(viewerConnection(), {{"type", "heart"}, {"person", "12"}});
    ASSERT_TRUE(waitFor([&] { return hearts(screen->view()).size() == 3; }));
    EXPECT_EQ(screen->renshuLabel()->text(), "12");

    kit::Clock::advance(6.1);
    kit::FrameClock::step();
    EXPECT_TRUE(hearts(screen->view()).isEmpty());
}

TEST_F(KTPlayControllerTest, SpinnerTurnsOnlyWhileCaching)
{
    openAdmitted();
    kit::ActivityIndicatorView* spinner = screen->activityIndicatorView();
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->center(), QPointF(187.5, 333.5));
    using S = kit::LivePlayerStatus;
    struct Step {
        S status;
        bool turning;
    } steps[] = {{S::Preparing, false}, {S::Caching, true}, {S::Playing, false},
                 {S::Caching, true},    {S::Paused, false}, {S::Error, false}};
    for (const auto& st : steps) {
        screen->livePlayerStatusChanged(screen->player(), st.status);
        EXPECT_EQ(spinner->isAnimating(), st.turning) << kit::toString(st.status);
    }
}

TEST_F(KTPlayControllerTest, FourthDropAsksAndLeavingFromTheAlertLeaves)
{
    openAdmitted();
    for (int drop = 1; drop <= 3; ++drop) {
        server.dropAll();
        ASSERT_TRUE(waitFor([&] { return screen->socket()->isReconnectPending(); }));
        kit::Clock::advance(2.0);
        ASSERT_TRUE(waitFor([&] { return int(server.framesOfType("login").size()) == drop + 1; }));
    }
    server.dropAll();
    ASSERT_TRUE(waitForAlert("当前网络状态不稳定"));
    EXPECT_EQ(alert()->alertTitle(), "温馨提示");
    EXPECT_TRUE(alert()->tapAction("退出直播间"));
    EXPECT_TRUE(waitStepping([&] { return screen.isNull() || screen->hasLeft(); }));
    EXPECT_TRUE(dismissed());
    settle();
    EXPECT_EQ(server.framesOfType("login").size(), 4);
}

TEST_F(KTPlayControllerTest, RedPacketSheetRidesOnTheKeyboard)
{
    openAdmitted();
    auto* sheet = new kit::View(QRectF(0, 667 / 2.0, 375, 667 / 2.0));
    screen->view()->addSubview(sheet);
    screen->setRedView(sheet);
    screen->chat(); // the sheet covers the bottom row
    kit::Clock::advance(0.5);
    EXPECT_EQ(sheet->frame().y(), 667 - kit::Keyboard::kHeight - 667 / 2.0);
    kit::TextField::endEditing(screen->view());
    kit::Clock::advance(0.5);
    EXPECT_EQ(sheet->frame().y(), 667 - 667 / 2.0);
    // A tap on the room takes the sheet away.
    kit::Touch::tap(screen->view(), QPointF(200, 100));
    EXPECT_EQ(screen->redView(), nullptr);
}

TEST_F(KTPlayControllerTest, DormantMembers)
{
    openAdmitted();
    // Above level 4, read as a number ("10" is above, though it sorts below "4").
    for (const auto& [grade, above] : {std::pair{"", false}, std::pair{"4", false}, std::pair{"5", true},
                                       std::pair{"10", true}, std::pair{"abc", false}, std::pair{"-7", false}}) {
        KTAccount a = *KTAccountTool::account();
        a.gradeid = grade;
        KTAccountTool::saveAccount(a);
        EXPECT_EQ(screen->judgeRedStatusWithGradeid(), above) << grade;
    }
}

} // namespace
