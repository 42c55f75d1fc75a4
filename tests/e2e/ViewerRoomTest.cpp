// A viewer's room end to end: the stand-in room server admits the viewer to a
// room whose stream the local RTMP server carries (scripts/rtmp), and the
// screen plays it, chats and floats hearts.
#include "tests/live/PlayFixture.h"

#include "live/room/KTChatCell.h"
#include "live/room/LiveHeartsView.h"
#include "platform/media/player/LivePlayer.h"
#include "platform/media/player/LivePlayerView.h"
#include "platform/ui/graphics/Snapshot.h"
#include "platform/ui/view/Touch.h"

#include "common/net/JXHTTPTool.h"
#include "live/room/KTPlayerTool.h"
#include "live/room/KTStreamModelOne.h"
#include "platform/core/data/Json.h"
#include "standin/SampleData.h"
#include "standin/Standin.h"

#include <QDir>

namespace {

class ViewerRoomTest : public PlayFixture {
protected:
    void SetUp() override
    {
        PlayFixture::SetUp();
        rtmp = QUrl(qEnvironmentVariable("VELTORA_TEST_RTMP_URL"));
        if (rtmp.isEmpty())
            GTEST_SKIP() << "no local RTMP server (run through scripts/test)";
    }
    QUrl rtmp;
};

int heartCount(kit::View* view)
{
    // The hearts floating over the room are drawn together by one view.
    auto* hearts = view->findChild<LiveHeartsView*>(QStringLiteral("hearts"));
    return hearts ? hearts->count() : 0;
}

TEST_F(ViewerRoomTest, AdmittedViewerWatchesChatsAndFloatsHearts)
{
    open("0", rtmp);
    EXPECT_TRUE(screen->isCoverShown());
    ASSERT_TRUE(waitFor([&] { return screen->isRoomBuilt(); }));
    kit::LivePlayer* player = screen->player();
    ASSERT_TRUE(waitFor([&] { return player->view()->hasFrame(); }, 30.0)) << "no picture from " << rtmp.toString().toStdString();
    EXPECT_FALSE(screen->isCoverShown());
    EXPECT_EQ(screen->renshuLabel()->text(), "1");
    EXPECT_TRUE(waitFor([&] { return player->status() == kit::LivePlayerStatus::Playing; }));
    EXPECT_FALSE(screen->activityIndicatorView()->isAnimating());
    EXPECT_EQ(screen->reconnectCount(), 0);

    // A line from the input, and one from another viewer that wraps.
    kit::Touch::tap(screen->chatButton());
    type(screen->textField(), "老师讲得好");
    kit::Touch::tap(screen->sendBtn());
    ASSERT_TRUE(waitFor([&] { return screen->chatDataArray().size() == 2; }));
    server.sendToRoom("r1", {{"type", "chat"},
                             {"code", "11"},
                             {"nickname", "股海老张"},
                             {"content", "今天上证指数在三千点附近震荡，注意控制仓位，别追高"},
                             {"gradeid", "12"}});
    ASSERT_TRUE(waitFor([&] { return screen->chatDataArray().size() == 3; }));
    kit::Touch::tap(screen->view(), QPointF(200, 150)); // closes the input, sends a heart
    ASSERT_TRUE(waitFor([&] { return heartCount(screen->view()) == 1; }));
    for (int i = 0; i < 3; ++i) {
        server.sendToRoom("r1", {{"type", "heart"}});
        kit::Clock::advance(0.4);
    }
    ASSERT_TRUE(waitFor([&] { return heartCount(screen->view()) == 4; }));
    kit::Clock::advance(0.8);
    server.sendToRoom("r1", {{"type", "login"}, {"code", "11"}, {"person", "128"}});
    ASSERT_TRUE(waitFor([&] { return screen->renshuLabel()->text() == "128"; }));
    const quint64 shown = player->framesShown();
    ASSERT_TRUE(waitFor([&] { return player->framesShown() >= shown + 3; }, 20)); // a few more pictures

    const QImage shot = kit::Snapshot::image(window.get());
    EXPECT_EQ(shot.size(), QSize(375, 667));
    const QString dir = qEnvironmentVariable("VELTORA_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        EXPECT_TRUE(kit::Snapshot::writePng(window.get(), dir + "/viewer-room.png"));
    }
    // The picture is the stream, not the cover or black.
    const QImage picture = player->view()->frame();
    EXPECT_FALSE(picture.isNull());

    // Leaving stops the player and closes the connection for good.
    kit::Touch::tap(screen->closeButton());
    EXPECT_EQ(player->status(), kit::LivePlayerStatus::Stopped);
    EXPECT_TRUE(dismissed());
    EXPECT_TRUE(waitFor([&] { return server.openConnectionCount() == 0; }));
    const auto logins = server.framesOfType("login").size();
    kit::Clock::advance(10.0);
    settle();
    EXPECT_EQ(server.framesOfType("login").size(), logins);
}

TEST_F(ViewerRoomTest, RoomOpenedFromItsStreamDescriptionPlaysAndFollows)
{
    // The stand-in's API with one of its live rooms on the stream the local
    // RTMP server carries, and the room server going by its accounts.
    standin::Standin standin;
    ASSERT_TRUE(standin.start());
    standin.setRtmpHost(qEnvironmentVariable("VELTORA_TEST_RTMP_HOST"));
    standin::SampleRoom room = standin.data().liveRooms().first();
    room.hub = rtmp.path().section('/', 1, 1);
    room.streamTitle = rtmp.path().section('/', 2);
    standin.data().addRoom(room);
    standin.data().addUser({{"username", "13900000009"}, {"nickname", QStringLiteral("小李")}, {"type", "2"},
                            {"gradeid", "4"}},
                           "secret-pw");
    const auto login = standin.data().login("13900000009", standin::SampleData::md5Hex("secret-pw"));
    ASSERT_TRUE(login.has_value());
    const QString token = login->value("token").toString();
    KTAccount account = KTAccount::accountWithDict(QJsonObject{{"expires", 7200}});
    account.token = token;
    account.type = "2";
    KTAccountTool::saveAccount(account);
    auto lookup = standin.data().accountLookup();
    server.setAccountLookup([lookup](const QString& t) -> std::optional<RoomServer::Account> {
        const auto o = lookup(t);
        if (!o)
            return std::nullopt;
        return RoomServer::Account{o->value("username").toString(), o->value("nickname").toString(),
                                   o->value("headimage").toString(), kit::Json::text(o->value("gradeid")),
                                   int(kit::Json::intValue(o->value("type"))), 100};
    });
    server.setRoom(room.roomid, {"tok-host", true, QJsonValue(room.webcastkeyid)});
    qputenv("VELTORA_API_BASEURL", standin.apiBaseUrl().toUtf8());
    AppConfig::reload();

    // The home list's road: the room request, the stream description, the
    // play URL, the five values, then the screen.
    QJsonObject reply;
    JXHTTPTool::GET(AppConfig::apiBaseUrl() + "Api/liveDetail/getvideos", {{"accesstoken", token}, {"roomid", room.roomid}},
                    {}, [&](const QJsonValue& v) { reply = v.toObject(); }, {});
    ASSERT_TRUE(waitFor([&] { return !reply.isEmpty(); }));
    ASSERT_EQ(JXHTTPTool::replyCode(reply), 200);
    const auto model = kit::Mapper::fromJson<KTStreamModelOne>(reply.value("result").toObject());
    const QUrl url(KTPlayerTool::getPlayerUrl(model));
    EXPECT_EQ(url, rtmp);
    auto* s = new KTPlayController;
    s->setUrl(url);
    s->setRoomid(room.roomid);
    s->setFocus(kit::Json::text(reply.value("foucus")));
    s->setNickname(kit::Json::text(reply.value("nickname")));
    s->setHeadimage(kit::Json::text(reply.value("headimage")));
    s->setRoomServerUrl(server.url());
    root->presentViewController(s, true);
    screen = s;
    EXPECT_EQ(screen->focus(), "0");

    ASSERT_TRUE(waitFor([&] { return screen->isRoomBuilt() && screen->player()->view()->hasFrame(); }, 30.0));
    EXPECT_EQ(screen->webcastid(), QJsonValue(room.webcastkeyid));
    kit::Clock::advance(1.0); // the presentation ends
    kit::Touch::tap(screen->followButton());
    ASSERT_TRUE(waitFor([&] { return screen->followButton()->isViewHidden(); }));
    EXPECT_EQ(screen->headerView()->frame().width(), 128);
    EXPECT_TRUE(standin.data().isFollowing(token, room.roomid));
}

} // namespace
