// A host's broadcast end to end: the pre-live screen's go-live request to the
// stand-in, the broadcasting screen publishing its camera (the test pattern)
// to the local RTMP server (scripts/rtmp), a viewer's player reading it, and
// the end: publishing stops, "close" goes out and the summary shows.
#include "tests/live/GoLiveFixture.h"

#include "platform/core/system/Random.h"
#include "platform/media/player/LivePlayer.h"
#include "platform/media/player/LivePlayerView.h"
#include "platform/media/publisher/LivePublisherPreviewView.h"
#include "platform/media/publisher/LivePublisherSession.h"
#include "platform/ui/controls/Label.h"
#include "platform/net/Reachability.h"
#include "live/room/KTRoomConnection.h"

namespace {

class BroadcastTest : public GoLiveFixture {
protected:
    void SetUp() override
    {
        const QString rtmpHost = qEnvironmentVariable("VELTORA_TEST_RTMP_HOST");
        if (rtmpHost.isEmpty())
            GTEST_SKIP() << "no local RTMP server (run through scripts/test)";
        qputenv("VELTORA_CAMERA_TEST_PATTERN", "1");
        qputenv("VELTORA_MICROPHONE_TONE", "1");
        GoLiveFixture::SetUp();
        kit::CameraPermission::setStatus(kit::CameraPermission::Status::Authorized);
        standin.setRtmpHost(rtmpHost);
        // A stream name of this run's own, so no other publisher is there.
        auto room = *standin.data().room("1001");
        room.streamTitle = QString("hostcheck%1").arg(QCoreApplication::applicationPid());
        standin.data().addRoom(room);
        streamTitle = room.streamTitle;
    }
    void TearDown() override
    {
        if (player)
            player->stop();
        delete player;
        GoLiveFixture::TearDown();
        qunsetenv("VELTORA_CAMERA_TEST_PATTERN");
        qunsetenv("VELTORA_MICROPHONE_TONE");
    }

    QString streamTitle;
    kit::LivePlayer* player = nullptr;
};

TEST_F(BroadcastTest, HostPublishesTheCameraAndEndsWithTheSummary)
{
    KTAnchorController* a = goLive();
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(waitFor([&] { return a->session() != nullptr; }, 20));
    kit::LivePublisherSession* s = a->session();
    EXPECT_TRUE(s->isBeautyFilterOn());
    EXPECT_DOUBLE_EQ(s->beautify(), 0.5);
    EXPECT_DOUBLE_EQ(s->whiten(), 0.5);
    EXPECT_DOUBLE_EQ(s->redden(), 0.5);
    EXPECT_EQ(s->videoOrientation(), 1);
    EXPECT_EQ(s->stream().publishSecurity(), "static");
    ASSERT_TRUE(waitFor([&] { return s->streamState() == kit::LivePublisherStreamState::Connected; }, 30))
        << kit::toString(s->streamState()).toStdString();

    // The preview lies beneath everything else of the screen.
    EXPECT_EQ(s->previewView()->parentWidget(), a->view());

    // A viewer's player reads what the host publishes.
    const QString playUrl = QString("rtmp://%1/live/%2").arg(standin.rtmpHost(), streamTitle);
    auto playsAgain = [&] {
        if (player)
            player->stop();
        delete player;
        kit::LivePlayerOptions options;
        options.packetTimeout = 10.0;
        player = new kit::LivePlayer(QUrl(playUrl), options);
        player->play();
        const bool seen = waitFor([&] { return player->view()->hasFrame(); }, 40);
        player->stop();
        return seen;
    };
    EXPECT_TRUE(playsAgain()) << "no picture from " << playUrl.toStdString();

    // The beauty toggle reaches the session.
    kit::Touch::tap(a->beautyBtn());
    EXPECT_FALSE(s->isBeautyFilterOn());
    kit::Touch::tap(a->beautyBtn());
    EXPECT_TRUE(s->isBeautyFilterOn());
    EXPECT_DOUBLE_EQ(s->beautify(), 0.5);

    // Wi-Fi lost: publishing stops and the host sees the broadcast is
    // interrupted; Wi-Fi back: publishing resumes and the stream plays again.
    kit::Reachability::simulateStatus(kit::Reachability::NotReachable);
    EXPECT_TRUE(waitFor([&] { return !s->isRunning(); }, 10));
    EXPECT_TRUE(a->isInterrupted());
    ASSERT_NE(a->interruptedLabel(), nullptr);
    EXPECT_EQ(a->interruptedLabel()->superview(), a->view());
    EXPECT_FALSE(a->interruptedLabel()->text().isEmpty());
    kit::Reachability::simulateStatus(kit::Reachability::ReachableViaWiFi);
    EXPECT_TRUE(waitFor([&] { return s->streamState() == kit::LivePublisherStreamState::Connected; }, 30));
    EXPECT_TRUE(waitFor([&] { return !a->isInterrupted(); }, 10));
    EXPECT_EQ(a->interruptedLabel(), nullptr);
    EXPECT_TRUE(playsAgain()) << "no picture after the network came back";
    kit::Reachability::clearSimulatedStatus();
    // A lost publishing connection starts again at once.
    const int starts = a->startRequests();
    a->publisherSessionDidDisconnectWithError(s, {});
    EXPECT_EQ(a->startRequests(), starts + 1);
    EXPECT_TRUE(waitFor([&] { return s->streamState() == kit::LivePublisherStreamState::Connected; }, 30));

    ASSERT_TRUE(waitFor([&] { return a->socket()->isAdmitted(); }));
    kit::Touch::tap(a->cancelBtn());
    kit::AlertController* alert = waitForAlert("确定结束直播");
    ASSERT_NE(alert, nullptr);
    alert->tapAction("确定");
    ASSERT_TRUE(waitStepping([&] { return summary() != nullptr && !summary()->isTransitioning(); }, 30));
    EXPECT_TRUE(waitFor([&] { return !s->isRunning(); }, 10));
    EXPECT_EQ(standin.rooms().framesOfType("close").size(), 1);
    EXPECT_EQ(summary()->peoplesLabel()->text(), "0");

    kit::Touch::tap(summary()->startLiveBtn());
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

// The host leaves after the room connection could not be restored: the
// summary shows, the picture stops going out with it (a viewer who comes
// now gets no picture from the server), and nothing publishes again.
TEST_F(BroadcastTest, LeavingAfterFailedReconnectsEndsTheStream)
{
    KTAnchorController* a = goLive();
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(waitFor([&] { return a->session() != nullptr; }, 20));
    kit::LivePublisherSession* s = a->session();
    ASSERT_TRUE(waitFor([&] { return s->streamState() == kit::LivePublisherStreamState::Connected; }, 30));
    ASSERT_TRUE(waitFor([&] { return a->socket()->isAdmitted(); }));

    const QUrl playUrl(QString("rtmp://%1/live/%2").arg(standin.rtmpHost(), streamTitle));
    auto watch = [&] {
        if (player)
            player->stop();
        delete player;
        kit::LivePlayerOptions options;
        options.packetTimeout = 5.0;
        player = new kit::LivePlayer(playUrl, options);
        player->play();
        // A picture, or the player gives up waiting for one.
        waitFor([&] { return player->view()->hasFrame() || player->status() == kit::LivePlayerStatus::Error; }, 40);
        return player->view()->hasFrame();
    };
    ASSERT_TRUE(watch()) << "no picture from " << playUrl.toString().toStdString();

    standin.rooms().close();
    kit::AlertController* alert = waitForAlert(KTRoomAlert::reconnect().title);
    ASSERT_NE(alert, nullptr);
    ASSERT_TRUE(alert->tapAction("退出直播间"));
    ASSERT_TRUE(waitStepping([&] { return summary() != nullptr && !summary()->isTransitioning(); }, 30));
    EXPECT_EQ(summary()->peoplesLabel()->text(), "系统正在统计");
    EXPECT_TRUE(waitFor([&] { return !s->isRunning(); }, 10));
    EXPECT_FALSE(watch()) << "the stream still plays after the host left";
    EXPECT_EQ(player->status(), kit::LivePlayerStatus::Error);

    const int starts = a->startRequests();
    a->publisherSessionDidDisconnectWithError(s, {});
    EXPECT_EQ(a->startRequests(), starts);
    EXPECT_FALSE(s->isRunning());
}

} // namespace
