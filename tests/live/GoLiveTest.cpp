// Going live: the pre-live screen's request and its answers, the
// broadcasting screen's room side and its publishing set-up without a
// camera, the end of a broadcast and the summary.
#include "tests/live/GoLiveFixture.h"

#include "common/JXHTTPTool.h"
#include "live/KTRoomConnection.h"
#include "live/LiveAnimationView.h"
#include "platform/media/AudioSession.h"
#include "platform/net/Reachability.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Keyboard.h"
#include "standin/GoLiveApi.h"

namespace {

const QString kGoLive = QString::fromLatin1(standin::GoLiveApi::kGoLivePath);

// A room screen that only listens (a viewer in the host's room).
class Listener : public QObject, public KTRoomConnectionDelegate {
public:
    QList<KTRoomMessage> messages;
    void roomConnectionDidReceiveMessage(KTRoomConnection*, const KTRoomMessage& m) override { messages << m; }
};

int heartCount(kit::View* view)
{
    int n = 0;
    for (QObject* o : view->children())
        n += qobject_cast<LiveAnimationView*>(o) != nullptr;
    return n;
}

using GoLiveTest = GoLiveFixture;

TEST_F(GoLiveTest, PreLiveScreenStartsWithStocksChosenAndTheShareRowHidden)
{
    openPreLive();
    ASSERT_EQ(prelive->tipButtons().size(), 4);
    QStringList titles;
    for (kit::Button* b : prelive->tipButtons())
        titles << b->title();
    EXPECT_EQ(titles, (QStringList{"股票", "期货", "贵金属", "生活"}));
    EXPECT_EQ(prelive->selectTipButton(), prelive->tipButtons().first());
    EXPECT_TRUE(prelive->tipButtons().first()->isSelected());
    EXPECT_EQ(prelive->seleceButton(), prelive->friendBtn());
    for (kit::Button* b : {prelive->weiBoBtn(), prelive->weixinBtn(), prelive->friendBtn(), prelive->qqBtn(),
                           prelive->qzoneBtn()})
        EXPECT_TRUE(b->isHidden());
    EXPECT_EQ(prelive->liveTitleTextField()->placeholder(), "给直播写个标题吧");
    EXPECT_TRUE(prelive->liveTitleTextField()->isFirstResponder());
}

TEST_F(GoLiveTest, RefusedGoLiveLeavesThePreLiveScreenAndTopicsGoAsNumbers)
{
    // The sample viewer is no verified host: the server refuses with 300.
    logIn(kViewer);
    openPreLive();
    type(prelive->liveTitleTextField(), "  ");
    kit::Touch::tap(prelive->startLiveBtn());
    ASSERT_TRUE(waitFor([&] { return standin.api().requestCount(kGoLive) == 1; }));
    settle();
    kit::Clock::advance(0.5);
    const auto first = standin.api().requests(kGoLive).first();
    EXPECT_EQ(first.param("type"), "1");
    EXPECT_EQ(first.param("status"), "1");
    EXPECT_EQ(first.param("title"), "  ") << "a title of blanks is sent as typed";
    EXPECT_EQ(prelive->presentedViewController(), nullptr);
    EXPECT_TRUE(hudTexts().isEmpty()) << hudTexts().join(",").toStdString();

    // Tapping the chosen tag again keeps one chosen tag.
    kit::Button* life = prelive->tipButtons().at(3);
    kit::Touch::tap(life);
    kit::Touch::tap(life);
    EXPECT_EQ(prelive->selectTipButton(), life);
    int selected = 0;
    for (kit::Button* b : prelive->tipButtons())
        selected += b->isSelected();
    EXPECT_EQ(selected, 1);
    kit::Touch::tap(prelive->startLiveBtn());
    ASSERT_TRUE(waitFor([&] { return standin.api().requestCount(kGoLive) == 2; }));
    EXPECT_EQ(standin.api().requests(kGoLive).at(1).param("type"), "4");
}

TEST_F(GoLiveTest, GoLiveCheckRefusesWhatIsNotAVerifiedHostsOwnRoom)
{
    // Through the stand-in's route itself: code by case.
    struct Case {
        const char* name;
        QString token;
        QString roomid;
        int code;
    };
    const QString host = KTAccountTool::account()->token;
    const QString viewer = logIn(kViewer);
    const Case cases[] = {
        {"verified host, own room", host, "1001", 200},
        {"verified host, another room", host, "1102", 300},
        {"user who is no host", viewer, "", 300},
        {"unknown token", "nope", "1001", 401},
    };
    for (const Case& c : cases) {
        QJsonValue reply;
        bool done = false;
        JXHTTPTool::GET(standin.apiBaseUrl() + kGoLive,
                        {{"accesstoken", c.token}, {"roomid", c.roomid}, {"status", "1"}, {"title", "t"}, {"type", "1"}},
                        {}, [&](const QJsonValue& r) { reply = r; done = true; },
                        [&](const kit::HttpError&) { done = true; });
        ASSERT_TRUE(waitFor([&] { return done; })) << c.name;
        EXPECT_EQ(JXHTTPTool::replyCode(reply), c.code) << c.name;
        if (c.code == 200)
            EXPECT_FALSE(reply.toObject().value("result").toObject().value("publishKey").toString().isEmpty());
    }
}

TEST_F(GoLiveTest, EmptyTitleAndTransportFailureShowTheirErrors)
{
    openPreLive();
    kit::Touch::tap(prelive->startLiveBtn());
    EXPECT_EQ(hudTexts(), QStringList{"请输入直播题目"});
    settle();
    EXPECT_EQ(standin.api().requestCount(kGoLive), 0);
    kit::Clock::advance(2.0);

    standin.api().refuseConnections();
    type(prelive->liveTitleTextField(), "x");
    kit::Touch::tap(prelive->startLiveBtn());
    EXPECT_TRUE(waitFor([&] { return hudTexts().contains("开启直播失败"); }, 30));
    EXPECT_EQ(prelive->presentedViewController(), nullptr);
}

TEST_F(GoLiveTest, VerifiedHostGetsItsStreamWithThePublishKey)
{
    const QString token = KTAccountTool::account()->token;
    KTAnchorController* a = goLive();
    ASSERT_NE(a, nullptr);
    const auto request = standin.api().requests(kGoLive).first();
    EXPECT_EQ(request.param("roomid"), "1001");
    EXPECT_EQ(request.param("accesstoken"), token);
    EXPECT_EQ(request.param("title"), "黄金早评");

    const KTStreamModelOne& m = a->model();
    EXPECT_EQ(m.hub, "live");
    EXPECT_EQ(m.title, "room1001");
    EXPECT_FALSE(m.publishKey.isEmpty());
    EXPECT_EQ(m.publishSecurity, "static");
    EXPECT_EQ(a->streamDictionary().value("publishSecurity").toString(), "static");
    EXPECT_FALSE(a->streamDictionary().value("hosts").toObject().value("publish").toObject().value("rtmp").toString().isEmpty());
    EXPECT_TRUE(kit::Analytics::pages(kit::Analytics::Event::PageBegin).contains("KTAnchorController"));
}

TEST_F(GoLiveTest, PublishingSettingsFollowTheScreenAndTheDevice)
{
    const auto c = KTAnchorController::streamingConfigurationFor(QSizeF(375, 667));
    EXPECT_EQ(c.videoSize(), QSize(375, 667));
    EXPECT_EQ(c.expectedSourceVideoFrameRate(), 30);
    EXPECT_EQ(c.videoMaxKeyframeInterval(), 72);
    EXPECT_EQ(c.averageVideoBitRate(), 800000);
    EXPECT_EQ(c.videoProfileLevel(), kit::LivePublisherH264ProfileLevel::Baseline31);
    const int expected[] = {1, 1, 2, 3, 4, 1, 1};
    for (int device = 0; device <= 6; ++device)
        EXPECT_EQ(KTAnchorController::videoOrientationFor(device), expected[device]) << device;
}

TEST_F(GoLiveTest, WithoutTheCameraTheRoomWorksAndTheButtonsDoNoHarm)
{
    KTAnchorController* a = goLive();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->session(), nullptr);
    EXPECT_EQ(a->videoStreamingConfigurations().size(), 1);
    EXPECT_EQ(a->videoCaptureConfigurations().size(), 1);

    // Beauty and camera before any session: the picture flips, nothing fails.
    kit::Button* beauty = a->beautyBtn();
    EXPECT_TRUE(beauty->isSelected());
    kit::Touch::tap(beauty);
    EXPECT_FALSE(beauty->isSelected());
    kit::Touch::tap(a->cameraBtn());
    a->higherQuality();
    a->lowerQuality();
    EXPECT_TRUE(a->shareBtn()->isHidden());
    a->shareBtn()->setViewHidden(false);
    kit::Touch::tap(a->shareBtn());
    EXPECT_EQ(a->presentedViewController(), nullptr);
    // An interruption that ends makes the audio session active again; one
    // that begins changes nothing.
    auto* audio = kit::AudioSession::sharedInstance();
    const int activations = audio->activationCount();
    audio->postInterruption(kit::AudioSession::InterruptionType::Began);
    EXPECT_EQ(audio->activationCount(), activations);
    audio->postInterruption(kit::AudioSession::InterruptionType::Ended);
    EXPECT_EQ(audio->activationCount(), activations + 1);
    audio->postInterruption(QVariantMap{});
    EXPECT_EQ(audio->activationCount(), activations + 2);

    // Every disconnect report asks for a start again, without back-off.
    a->publisherSessionDidDisconnectWithError(nullptr, {});
    a->publisherSessionDidDisconnectWithError(nullptr, {});
    EXPECT_EQ(a->startRequests(), 2);

    // The host joins its own room.
    ASSERT_TRUE(waitFor([&] { return a->socket()->isAdmitted(); }));
    EXPECT_EQ(a->renshuLabel()->text(), "0");
    EXPECT_FALSE(a->webcastid().toString().isEmpty());
    const auto logins = standin.rooms().framesOfType("login");
    ASSERT_FALSE(logins.isEmpty());
    EXPECT_EQ(logins.first().object.value("roomid").toString(), "1001");
}

TEST_F(GoLiveTest, AskingForTheCameraFirstMakesTheSessionOnlyWhenGranted)
{
    kit::CameraPermission::setStatus(kit::CameraPermission::Status::NotDetermined);
    kit::CameraPermission::setHoldsRequests(true);
    KTAnchorController* a = goLive();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(kit::CameraPermission::requestCount(), 1);
    kit::CameraPermission::answerPendingRequests(false);
    settle();
    EXPECT_EQ(a->session(), nullptr);
    EXPECT_EQ(a->startRequests(), 0);
}

TEST_F(GoLiveTest, HostSeesTheRoomsChatAndHeartsAndChats)
{
    KTAnchorController* a = goLive();
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(waitFor([&] { return a->socket()->isAdmitted(); }));

    const QString viewerToken = standin.data().login(kViewer, standin::SampleData::md5Hex("123456"))->value("token").toString();
    Listener viewerScreen;
    auto* viewer = new KTRoomConnection(KTRoomRole::Viewer, viewerToken, "1001", roomUrl(), &viewerScreen);
    viewer->setDelegate(&viewerScreen);
    viewer->connectToRoom();
    ASSERT_TRUE(waitFor([&] { return viewer->isAdmitted(); }));
    EXPECT_TRUE(waitFor([&] { return a->renshuLabel()->text() == "1"; }));

    // The host's count follows login replies only; the host's end of a
    // room is none of the host's business.
    int hostConnection = -1;
    for (const auto& c : standin.rooms().connections())
        if (c.host && c.open)
            hostConnection = c.id;
    ASSERT_GE(hostConnection, 0);
    standin.rooms().sendJson(hostConnection, {{"type", "zhuboout"}, {"person", "7"}});
    standin.rooms().sendJson(hostConnection, {{"type", "chat"}, {"code", 3}, {"person", "8"}});
    settle();
    EXPECT_EQ(a->renshuLabel()->text(), "1");
    EXPECT_FALSE(a->socket()->isClosedOnPurpose());
    EXPECT_TRUE(a->chatDataArray().isEmpty());

    viewer->sendChat("老师好");
    ASSERT_TRUE(waitFor([&] { return a->chatDataArray().size() == 1; }));
    EXPECT_EQ(a->chatDataArray().first()->content, "老师好");

    const int before = heartCount(a->view());
    viewer->sendHeart();
    EXPECT_TRUE(waitFor([&] { return heartCount(a->view()) == before + 1; }));

    // The host's own line goes out with the broadcast's id and comes back.
    kit::Touch::tap(a->msgBtn());
    ASSERT_NE(a->textField(), nullptr);
    EXPECT_TRUE(a->textField()->isFirstResponder());
    type(a->textField(), "欢迎");
    kit::Clock::advance(0.5); // the bar rides up on the keyboard
    EXPECT_EQ(a->LiaoTian()->frame().y(), 667 - 40 - kit::Keyboard::kHeight);
    kit::Touch::tap(a->sendButton());
    EXPECT_TRUE(a->textField()->text().isEmpty());
    ASSERT_TRUE(waitFor([&] { return a->chatDataArray().size() == 2; }));
    const auto chats = standin.rooms().framesOfType("chat");
    ASSERT_FALSE(chats.isEmpty());
    EXPECT_EQ(chats.last().object.value("webadress").toString(), "2");
    EXPECT_EQ(chats.last().object.value("webcastid"), a->webcastid());
    EXPECT_EQ(a->chatDataArray().last()->content, "欢迎");
}

TEST_F(GoLiveTest, EndingAsksThenClosesAndTheSummaryTakesTheWholeStackAway)
{
    KTAnchorController* a = goLive();
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(waitFor([&] { return a->socket()->isAdmitted(); }));
    const QString viewerToken = standin.data().login(kViewer, standin::SampleData::md5Hex("123456"))->value("token").toString();
    Listener viewerScreen;
    auto* viewer = new KTRoomConnection(KTRoomRole::Viewer, viewerToken, "1001", roomUrl(), &viewerScreen);
    viewer->setDelegate(&viewerScreen);
    viewer->connectToRoom();
    ASSERT_TRUE(waitFor([&] { return viewer->isAdmitted(); }));

    // "取消" changes nothing.
    kit::Touch::tap(a->cancelBtn());
    kit::AlertController* alert = waitForAlert("确定结束直播");
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->message().isEmpty());
    alert->tapAction("取消");
    ASSERT_TRUE(waitStepping([&] { return a->presentedViewController() == nullptr && !a->isTransitioning(); }));
    EXPECT_TRUE(standin.rooms().framesOfType("close").isEmpty());

    kit::Touch::tap(a->cancelBtn());
    alert = waitForAlert("确定结束直播");
    ASSERT_NE(alert, nullptr);
    alert->tapAction("确定");
    ASSERT_TRUE(waitStepping([&] { return summary() != nullptr && !summary()->isTransitioning(); }));
    const auto closes = standin.rooms().framesOfType("close");
    ASSERT_EQ(closes.size(), 1);
    EXPECT_EQ(closes.first().object.value("roomid").toString(), "1001");
    EXPECT_EQ(closes.first().object.value("webcastid"), a->webcastid());
    EXPECT_TRUE(a->socket()->isClosedOnPurpose());
    // The viewer hears that the host has gone.
    EXPECT_TRUE(waitFor([&] {
        for (const auto& m : viewerScreen.messages)
            if (m.reaction == KTRoomReaction::BroadcastEnded)
                return true;
        return false;
    }));

    KTEndAnchorController* end = summary();
    EXPECT_EQ(end->peoplesLabel()->text(), "1");
    EXPECT_EQ(end->coinsLabel()->text(), end->coinsCount());
    EXPECT_FALSE(end->coinsCount().isEmpty());
    // Later changes do not reach the labels.
    end->setPeoplesCount("99");
    EXPECT_EQ(end->peoplesLabel()->text(), "1");
    for (kit::Button* b : {end->weiBoBtn(), end->weixinBtn(), end->friendBtn(), end->qqBtn(), end->qzoneBtn()})
        EXPECT_TRUE(b->isHidden());
    EXPECT_TRUE(end->shareLabel()->isHidden());

    QPointer<KTAnchorController> anchorAlive(a);
    QPointer<KTEndAnchorController> endAlive(end);
    kit::Touch::tap(end->startLiveBtn());
    EXPECT_EQ(root->presentedViewController(), nullptr) << "one step, without animation";
    kit::Clock::advance(1.0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(prelive.isNull());
    EXPECT_TRUE(anchorAlive.isNull());
    EXPECT_TRUE(endAlive.isNull());
}

TEST_F(GoLiveTest, LeavingAfterFailedReconnectsShowsTheSummaryWithoutClose)
{
    KTAnchorController* a = goLive();
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(waitFor([&] { return a->socket()->isAdmitted(); }));
    // The room server goes away for good: three automatic reconnects, then the alert.
    standin.rooms().close();
    kit::AlertController* alert = waitForAlert(KTRoomAlert::reconnect().title);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(a->reconnectWebSocket(), 3);
    ASSERT_TRUE(alert->tapAction("退出直播间"));
    ASSERT_TRUE(waitStepping([&] { return summary() != nullptr && !summary()->isTransitioning(); }));
    EXPECT_EQ(summary()->peoplesLabel()->text(), "系统正在统计");
    EXPECT_EQ(summary()->coinsLabel()->text(), "系统正在统计");
    EXPECT_TRUE(standin.rooms().framesOfType("close").isEmpty());
}

} // namespace
