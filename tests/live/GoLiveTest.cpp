// Going live: the pre-live screen's request and its answers, the
// broadcasting screen's room side and its publishing set-up without a
// camera, the end of a broadcast and the summary.
#include "tests/live/GoLiveFixture.h"

#include "common/net/JXHTTPTool.h"
#include "live/gifts/AnimOperationManager.h"
#include "live/room/KTRoomConnection.h"
#include "live/gifts/PresentView.h"
#include "live/room/LiveHeartsView.h"
#include "platform/core/data/Json.h"
#include "platform/core/threads/OperationQueue.h"
#include "platform/core/threads/SerialQueue.h"
#include "platform/media/engine/AudioSession.h"
#include "platform/media/publisher/LivePublisherSession.h"
#include "platform/net/Reachability.h"
#include "platform/services/Analytics.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/view/ScrollView.h"
#include "standin/GoLiveApi.h"
#include "standin/RoomServer.h"

#include <QApplication>
#include <QJsonArray>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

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
    // The hearts floating over the room are drawn together by one view.
    auto* hearts = view->findChild<LiveHeartsView*>(QStringLiteral("hearts"));
    return hearts ? hearts->count() : 0;
}

using GoLiveTest = GoLiveFixture;

// The camera's test pattern published to an address that refuses every
// connection: each start the screen asks for ends in an Error report, then
// in its completion on the main queue.
class RefusingPublisher {
public:
    explicit RefusingPublisher(standin::Standin& standin)
    {
        qputenv("VELTORA_CAMERA_TEST_PATTERN", "1");
        qputenv("VELTORA_MICROPHONE_TONE", "1");
        kit::CameraPermission::setStatus(kit::CameraPermission::Status::Authorized);
        standin.setRtmpHost("127.0.0.1:1");
    }
    ~RefusingPublisher()
    {
        qunsetenv("VELTORA_CAMERA_TEST_PATTERN");
        qunsetenv("VELTORA_MICROPHONE_TONE");
    }

    // Waits for the screen's session and its first refused start, then
    // counts the refusals from there on.
    bool watch(KTAnchorController* anchor)
    {
        anchor_ = anchor;
        if (!testing_support::waitUntil([&] { return anchor->session() != nullptr && anchor->startRequests() == 1; }, 20))
            return false;
        session_ = anchor->session();
        if (!testing_support::waitUntil([&] { return session_->streamState() == kit::LivePublisherStreamState::Error; }, 10))
            return false;
        // The state changes before its report is queued for the main thread:
        // that report is let through before the counting starts.
        if (!testing_support::mainQueueFence())
            return false;
        errors_ = 1;
        QObject::connect(session_, &kit::LivePublisherSession::streamStateChanged, session_,
                         [this](kit::LivePublisherStreamState st) {
                             if (st == kit::LivePublisherStreamState::Error)
                                 ++errors_;
                         });
        return true;
    }
    kit::LivePublisherSession* session() const { return session_; }
    // n starts have been asked for and refused, and the screen has heard of
    // each (settle: a fence for what is still on its way).
    ::testing::AssertionResult failedStarts(int n, const std::function<void()>& settle)
    {
        const bool ok = testing_support::waitUntil([&] { return anchor_->startRequests() == n && errors_ == n; }, 10);
        settle();
        if (ok)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "waiting for " << n << " refused starts: " << anchor_->startRequests()
                                             << " asked for, " << errors_ << " refused";
    }
    // After the start that follows a drop or the network's return, each
    // refused start waits twice as long as the one before: none just before
    // 1 s, 2 s and 4 s have passed, one just after.
    void expectStartsAfterGrowingPauses(const std::function<void()>& settle)
    {
        for (const auto& [pause, starts] : {std::pair{1.0, 3}, std::pair{2.0, 4}, std::pair{4.0, 5}}) {
            kit::Clock::advance(pause - 0.05);
            settle();
            EXPECT_EQ(anchor_->startRequests(), starts - 1) << pause;
            kit::Clock::advance(0.1);
            ASSERT_TRUE(failedStarts(starts, settle)) << pause;
        }
    }

private:
    KTAnchorController* anchor_ = nullptr;
    QPointer<kit::LivePublisherSession> session_;
    int errors_ = 0;
};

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
    // White and centred, the placeholder as the text.
    EXPECT_EQ(prelive->liveTitleTextField()->placeholderColor(), QColor(Qt::white));
    EXPECT_EQ(prelive->liveTitleTextField()->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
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

TEST_F(GoLiveTest, AHostAskingForAnotherRoomOrWithAnUnknownTokenStaysOnThePreLiveScreen)
{
    // The screen sends what the stored account says; the server refuses
    // another room (300) and an unknown token (401): no broadcast starts.
    struct Case {
        const char* name;
        QString token, roomid;
    };
    const Case cases[] = {{"another room", KTAccountTool::account()->token, "1102"}, {"unknown token", "nope", "1001"}};
    int sent = 0;
    for (const Case& c : cases) {
        KTAccount a = *KTAccountTool::account();
        a.token = c.token;
        a.roomid = c.roomid;
        KTAccountTool::saveAccount(a);
        if (!prelive)
            openPreLive();
        type(prelive->liveTitleTextField(), "t");
        kit::Touch::tap(prelive->startLiveBtn());
        ASSERT_TRUE(waitFor([&] { return standin.api().requestCount(kGoLive) == sent + 1; })) << c.name;
        ++sent;
        settle();
        kit::Clock::advance(0.5);
        const auto request = standin.api().requests(kGoLive).last();
        EXPECT_EQ(request.param("roomid"), c.roomid) << c.name;
        EXPECT_EQ(request.param("accesstoken"), c.token) << c.name;
        EXPECT_EQ(prelive->presentedViewController(), nullptr) << c.name;
        EXPECT_TRUE(standin.rooms().connections().isEmpty()) << c.name;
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
    // The keyboard lies over the button (and takes the touches there): put
    // away first, as a user does.
    prelive->liveTitleTextField()->resignFirstResponder();
    kit::Clock::advance(0.5);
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

    // A lost publishing connection starts again at once; further drops
    // before the stream has held wait 1 s, then 2 s; once it has held (a
    // status report), the next drop starts again at once.
    a->publisherSessionDidDisconnectWithError(nullptr, {});
    EXPECT_EQ(a->startRequests(), 1);
    for (const auto& [pause, starts] : {std::pair{1.0, 2}, std::pair{2.0, 3}}) {
        a->publisherSessionDidDisconnectWithError(nullptr, {});
        a->publisherSessionDidDisconnectWithError(nullptr, {}); // one restart waits at a time
        kit::Clock::advance(pause - 0.05);
        EXPECT_EQ(a->startRequests(), starts - 1) << pause;
        kit::Clock::advance(0.1);
        EXPECT_EQ(a->startRequests(), starts) << pause;
    }
    a->publisherSessionStreamStatusDidUpdate(nullptr, {});
    a->publisherSessionDidDisconnectWithError(nullptr, {});
    EXPECT_EQ(a->startRequests(), 4);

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

TEST_F(GoLiveTest, TheEndAlertLeavesAClosedChatBarAndTheKeyboardDown)
{
    KTAnchorController* a = goLive();
    ASSERT_NE(a, nullptr);
    kit::Touch::tap(a->msgBtn());
    type(a->textField(), "欢迎");
    kit::Clock::advance(0.5);
    // A tap on the chat list closes the bar and puts the keyboard away.
    kit::Touch::tap(a->chatTableView());
    kit::Clock::advance(0.5);
    ASSERT_FALSE(a->textField()->isFirstResponder());
    ASSERT_FALSE(kit::Keyboard::shared()->isShown());
    ASSERT_EQ(a->LiaoTian()->frame().y(), 667);

    // The host works in another window (a second copy of the application),
    // then comes back: the click on the end button makes this window active
    // again, which hands the typing focus to its first text input.
    QWidget other;
    other.resize(100, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == &other; }));
    window->activateWindow();
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == window.get(); }));
    kit::Touch::tap(a->cancelBtn());
    kit::AlertController* alert = waitForAlert("确定结束直播");
    ASSERT_NE(alert, nullptr);
    kit::Clock::advance(0.5);
    EXPECT_FALSE(a->textField()->isFirstResponder());
    EXPECT_FALSE(kit::Keyboard::shared()->isShown());
    EXPECT_EQ(a->LiaoTian()->frame().y(), 667);

    alert->tapAction("取消");
    ASSERT_TRUE(waitStepping([&] { return a->presentedViewController() == nullptr && !a->isTransitioning(); }));
    EXPECT_FALSE(kit::Keyboard::shared()->isShown());
    EXPECT_EQ(a->LiaoTian()->frame().y(), 667);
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

    ASSERT_TRUE(confirmEnd(a));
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
    // The host has ended: publishing is stopped and nothing starts it again.
    EXPECT_TRUE(a->hasEnded());
    const int starts = a->startRequests();
    a->publisherSessionDidDisconnectWithError(nullptr, {});
    kit::Clock::advance(5);
    EXPECT_EQ(a->startRequests(), starts);
}

// A broadcast begun on a cellular link restarts publishing on Wi-Fi, and a
// lost connection starts it again, only until the host ends.
TEST_F(GoLiveTest, NothingStartsPublishingOnceTheHostHasEnded)
{
    struct RealNetworkAfter {
        ~RealNetworkAfter() { kit::Reachability::clearSimulatedStatus(); }
    } realNetworkAfter;
    kit::Reachability::simulateStatus(kit::Reachability::ReachableViaWWAN);
    KTAnchorController* a = goLive();
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(waitFor([&] { return a->socket()->isAdmitted(); }));
    EXPECT_EQ(a->currentNetworkStatus(), kit::Reachability::ReachableViaWWAN);
    kit::Reachability::simulateStatus(kit::Reachability::ReachableViaWiFi);
    EXPECT_EQ(a->startRequests(), 1);
    kit::Reachability::simulateStatus(kit::Reachability::ReachableViaWWAN);

    ASSERT_TRUE(confirmEnd(a));
    ASSERT_TRUE(waitStepping([&] { return summary() != nullptr && !summary()->isTransitioning(); }));
    EXPECT_TRUE(a->hasEnded());

    kit::Reachability::simulateStatus(kit::Reachability::ReachableViaWiFi);
    a->publisherSessionDidDisconnectWithError(nullptr, {});
    kit::Clock::advance(5);
    EXPECT_EQ(a->startRequests(), 1);
}

// A host whose record has no room (approved since the last login, by an
// older answer) is refused by the room: publishing stops at once and the
// host is told, instead of a broadcast without audience, chat or ending.
TEST_F(GoLiveTest, ARoomThatRefusesTheHostStopsTheBroadcastAndSaysSo)
{
    KTAccount record = *KTAccountTool::account();
    record.roomid.clear();
    KTAccountTool::saveAccount(record);
    KTAnchorController* a = goLive();
    ASSERT_NE(a, nullptr);
    kit::AlertController* alert = waitForAlert(KTRoomMessage::alertTitle());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), "无法进入您的直播间，直播已停止");
    EXPECT_TRUE(a->hasEnded());
    EXPECT_TRUE(a->socket()->isClosedOnPurpose());
    a->publisherSessionDidDisconnectWithError(nullptr, {});
    EXPECT_EQ(a->startRequests(), 0);

    ASSERT_TRUE(alert->tapAction(KTRoomMessage::alertAction()));
    ASSERT_TRUE(waitStepping([&] { return prelive->presentedViewController() == nullptr && !prelive->isTransitioning(); }));
}

// A publishing server that refuses every connection: after the network comes
// back the screen starts again at once, then after 1 s, then 2 s more, and
// the host sees the broadcast interrupted all along.
TEST_F(GoLiveTest, AfterAnOutagePublishingStartsAgainWithAGrowingPause)
{
    RefusingPublisher publisher(standin);
    KTAnchorController* a = goLive();
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(publisher.watch(a));
    kit::LivePublisherSession* s = publisher.session();
    // Each refused start reports Error on the main queue just before its
    // completion; one more pass of the queue runs the completion.
    auto failedStarts = [&](int n) { return publisher.failedStarts(n, [this] { settle(); }); };
    ASSERT_TRUE(failedStarts(1));

    kit::Reachability::simulateStatus(kit::Reachability::NotReachable);
    ASSERT_TRUE(waitFor([&] { return a->isInterrupted(); }));
    ASSERT_NE(a->interruptedLabel(), nullptr);
    a->publisherSessionDidDisconnectWithError(s, {}); // no start while the network is away
    EXPECT_EQ(a->startRequests(), 1);

    kit::Reachability::simulateStatus(kit::Reachability::ReachableViaWiFi);
    ASSERT_TRUE(failedStarts(2));
    publisher.expectStartsAfterGrowingPauses([this] { settle(); });
    EXPECT_TRUE(a->isInterrupted());
    EXPECT_NE(a->interruptedLabel(), nullptr);
    EXPECT_EQ(KTAnchorController::resumeDelay(20), 30);

    kit::Reachability::clearSimulatedStatus();
}

// A publishing connection that keeps dropping, and whose starts keep
// failing: the first start after the drop is at once, each further one
// waits twice as long (1 s, 2 s, 4 s), and a drop while one waits adds none.
TEST_F(GoLiveTest, RepeatedPublishingDropsStartAgainAfterGrowingPauses)
{
    RefusingPublisher publisher(standin);
    KTAnchorController* a = goLive();
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(publisher.watch(a));
    auto failedStarts = [&](int n) { return publisher.failedStarts(n, [this] { settle(); }); };
    ASSERT_TRUE(failedStarts(1));

    a->publisherSessionDidDisconnectWithError(publisher.session(), {});
    ASSERT_TRUE(failedStarts(2)) << "the first start after a drop is at once";
    a->publisherSessionDidDisconnectWithError(publisher.session(), {});
    EXPECT_EQ(a->startRequests(), 2) << "a drop while a start waits adds none";
    publisher.expectStartsAfterGrowingPauses([this] { settle(); });
    EXPECT_FALSE(a->isInterrupted()) << "the network is there: no notice";
}

// Releasing the screen ends its session on the session queue and deletes it
// on the main thread afterwards; the main thread does not wait for the
// queue meanwhile (here the queue is held busy while the screen goes).
TEST_F(GoLiveTest, TheSessionEndsOnItsQueueWithoutHoldingTheMainThread)
{
    RefusingPublisher publisher(standin);
    KTAnchorController* a = goLive();
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(publisher.watch(a));
    settle();
    QPointer<kit::LivePublisherSession> s(publisher.session());

    // The session queue is held on a gate until the screen has gone.
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        std::atomic<bool> holding {false};
        bool open = false;
        void release()
        {
            {
                std::lock_guard lock(mutex);
                open = true;
            }
            changed.notify_all();
        }
    };
    auto gate = std::make_shared<Gate>();
    struct OpenAtEnd {
        std::shared_ptr<Gate> gate;
        ~OpenAtEnd() { gate->release(); }
    } openAtEnd {gate};
    // The queue outlives the screen until the main thread deletes it after
    // the session; the main thread runs nothing below until then.
    kit::SerialQueue* queue = a->sessionQueue();
    queue->async([gate] {
        std::unique_lock lock(gate->mutex);
        gate->holding = true;
        gate->changed.wait_for(lock, std::chrono::seconds(20), [&] { return gate->open; });
    });
    ASSERT_TRUE(waitFor([&] { return gate->holding.load(); }));

    QPointer<KTAnchorController> anchorAlive(a);
    root->dismissViewController(false);
    kit::Clock::advance(1.0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(anchorAlive.isNull()) << "the screen went while its queue was busy";
    ASSERT_FALSE(s.isNull());
    EXPECT_FALSE(s->isDestroyed());

    // The queue ends the session while the main thread runs nothing: a
    // fence on the queue (it is serial) comes after the session's end.
    gate->release();
    queue->sync([] {});
    EXPECT_TRUE(s->isDestroyed()) << "ended on the session queue";
    EXPECT_FALSE(s.isNull()) << "not deleted off the main thread";
    EXPECT_TRUE(waitFor([&] { return s.isNull(); })) << "then deleted on the main thread";
}

TEST_F(GoLiveTest, AnUnansweredCloseStillReachesTheSummary)
{
    KTAnchorController* a = goLive();
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(waitFor([&] { return a->socket()->isAdmitted(); }));
    ASSERT_TRUE(waitFor([&] { return a->renshuLabel()->text() == "0"; }));
    standin.rooms().ignore("close", 2);

    ASSERT_TRUE(confirmEnd(a));
    // "close" goes once the alert has gone.
    ASSERT_TRUE(waitStepping([&] { return standin.rooms().framesOfType("close").size() == 1; }));
    const kit::TimePoint sent = kit::Clock::now();
    ASSERT_TRUE(waitStepping([&] { return a->presentedViewController() == nullptr && !a->isTransitioning(); }));
    kit::Clock::advance(sent + KTAnchorController::kCloseAnswerWait - 0.2 - kit::Clock::now());
    settle();
    EXPECT_EQ(summary(), nullptr);

    kit::Clock::advance(0.3);
    ASSERT_TRUE(waitStepping([&] { return summary() != nullptr && !summary()->isTransitioning(); }));
    EXPECT_EQ(summary()->peoplesLabel()->text(), "0"); // the count the screen had
    EXPECT_EQ(summary()->coinsLabel()->text(), "系统正在统计");
    EXPECT_TRUE(a->socket()->isClosedOnPurpose());
    EXPECT_EQ(standin.rooms().framesOfType("close").size(), 1);
}

// The room's answer to "close" can come while something else is shown over
// the host's screen: the summary waits for it instead of being lost.
TEST_F(GoLiveTest, TheSummaryWaitsBehindAnAlertShownWhenTheRoomAnswers)
{
    KTAnchorController* a = goLive();
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(waitFor([&] { return a->socket()->isAdmitted(); }));
    standin.rooms().setDelay("close", 2.0);

    ASSERT_TRUE(confirmEnd(a));
    ASSERT_TRUE(waitStepping([&] { return standin.rooms().framesOfType("close").size() == 1; }));
    ASSERT_TRUE(waitStepping([&] { return a->presentedViewController() == nullptr && !a->isTransitioning(); }));
    auto other = std::make_unique<kit::AlertController>("提示", "", kit::AlertController::Style::Alert);
    other->addAction("好", kit::AlertAction::Style::Default);
    auto* shown = static_cast<kit::AlertController*>(a->present(std::move(other), false));
    ASSERT_NE(shown, nullptr);

    // The answer arrives under the alert; the summary comes once it has gone.
    kit::Clock::advance(2.5);
    settle();
    EXPECT_EQ(a->presentedViewController(), shown);
    shown->tapAction("好");
    ASSERT_TRUE(waitStepping([&] { return summary() != nullptr && !summary()->isTransitioning(); }));
    EXPECT_EQ(summary()->peoplesLabel()->text(), "0");
    EXPECT_TRUE(a->hasEnded());
}

} // namespace

namespace {

int hostConnectionOf(const RoomServer& rooms)
{
    for (const auto& c : rooms.connections())
        if (c.host && c.open)
            return c.id;
    return -1;
}

PresentView* bannerOn(kit::View* view, const QString& text)
{
    for (kit::View* v : view->subviews())
        if (auto* b = qobject_cast<PresentView*>(v))
            if (b->giftLabel()->text() == text)
                return b;
    return nullptr;
}

QStringList labelTexts(kit::View* view)
{
    QStringList out;
    for (kit::Label* l : view->findChildren<kit::Label*>())
        out << l->text();
    return out;
}

} // namespace

TEST_F(GoLiveTest, GiftsTheRoomReceivesFeedTheBannersAndTheCarOnTheHostsScreen)
{
    AnimOperationManager::sharedManager()->resetForTesting();
    KTAnchorController* a = goLive();
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(waitFor([&] { return a->socket()->isAdmitted(); }));
    const int host = hostConnectionOf(standin.rooms());
    ASSERT_GE(host, 0);
    const QString hostName = KTAccountTool::account()->nickname;

    // Even a gift under the host's own name only shows its banner.
    standin.rooms().sendJson(host, {{"type", "gifts"}, {"code", "11"}, {"giftid", "101"}, {"count", "1"},
                                    {"nickname", hostName}, {"frmuserid", "5"}, {"headimg", ""},
                                    {"veltoramoney", "3"}});
    ASSERT_TRUE(waitStepping([&] { return bannerOn(a->view(), "送了1个【鲜花】") != nullptr; }));
    EXPECT_EQ(bannerOn(a->view(), "送了1个【鲜花】")->nameLabel()->text(), hostName);
    EXPECT_FALSE(labelTexts(a->view()).contains("余额：3"));

    // A numeric code, or an unknown gift, shows nothing.
    const int before = int(a->view()->subviews().size());
    standin.rooms().sendJson(host, {{"type", "gifts"}, {"code", 11}, {"giftid", "102"}, {"nickname", "老王"},
                                    {"frmuserid", "6"}, {"count", "1"}});
    standin.rooms().sendJson(host, {{"type", "gifts"}, {"code", "11"}, {"giftid", "113"}, {"nickname", "老王"},
                                    {"frmuserid", "6"}, {"count", "1"}});
    settle();
    EXPECT_EQ(int(a->view()->subviews().size()), before);

    standin.rooms().sendJson(host, {{"type", "gifts"}, {"code", "11"}, {"giftid", "112"}, {"nickname", "老王"},
                                    {"frmuserid", "6"}, {"count", "1"}});
    ASSERT_TRUE(waitFor([&] { return labelTexts(a->view()).contains("老王 送了一辆法拉利"); }));

    // A banner leaves 2 s after its last combo, also while the host holds a
    // list on the screen in a drag (the clock tracking).
    const QJsonObject gift{{"type", "gifts"}, {"code", "11"}, {"giftid", "102"}, {"count", "1"},
                           {"nickname", "老王"}, {"frmuserid", "6"}, {"headimg", ""}};
    standin.rooms().sendJson(host, gift);
    ASSERT_TRUE(waitStepping([&] { return bannerOn(a->view(), "送了1个【点赞】") != nullptr; }));
    QPointer<PresentView> banner = bannerOn(a->view(), "送了1个【点赞】");

    auto* list = new kit::ScrollView(QRectF(0, 300, 375, 200));
    list->setContentSize(QSizeF(375, 2000));
    a->view()->addSubview(list);
    kit::Touch::down(list, QPointF(100, 150));
    kit::Touch::move(list, QPointF(100, 100));
    ASSERT_TRUE(list->isDragging());
    ASSERT_TRUE(kit::Clock::isTracking());

    for (const char* counter : {"X 2", "X 3"}) {
        kit::Clock::advance(1.5);
        standin.rooms().sendJson(host, gift);
        ASSERT_TRUE(waitFor([&] { return banner && banner->skLabel()->text() == counter; })) << counter;
    }
    kit::Clock::advance(1.9);
    EXPECT_TRUE(banner && banner->superview());
    kit::Clock::advance(0.2);
    EXPECT_TRUE(!banner || !banner->superview());
    kit::Touch::up(list, QPointF(100, 100));
    kit::Clock::advance(1.0);

    for (int i = 0; i < 20
                    && (AnimOperationManager::sharedManager()->queue1()->operationCount()
                        || AnimOperationManager::sharedManager()->queue2()->operationCount());
         ++i) {
        kit::Clock::advance(2.5);
        settle();
    }
    AnimOperationManager::sharedManager()->resetForTesting();
}

TEST_F(GoLiveTest, HostSeesAViewersRedPacketGrabsItAndAsksForTheReceivers)
{
    KTAnchorController* a = goLive();
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(waitFor([&] { return a->socket()->isAdmitted(); }));
    const int host = hostConnectionOf(standin.rooms());
    ASSERT_GE(host, 0);

    standin.rooms().sendJson(host, {{"type", "sendredpacket"}, {"code", 11}, {"result", 77}});
    ASSERT_TRUE(waitFor([&] { return a->view11() != nullptr; }));
    EXPECT_EQ(a->IsXianshi(), 1);
    EXPECT_EQ(a->view11()->frame().size(), QSizeF(288, 288));
    // One packet at a time.
    standin.rooms().sendJson(host, {{"type", "sendredpacket"}, {"code", 11}, {"result", 78}});
    settle();
    EXPECT_EQ(kit::Json::text(a->dict1().value("result")), "77");

    // The grab turns the button, drops the close button and asks for packet 77.
    // A second tap on the turned packet sends nothing.
    standin.rooms().ignore("getredpacket", 4);
    kit::Touch::tap(a->btn1());
    kit::Touch::tap(a->btn1());
    EXPECT_EQ(a->Guanbi(), nullptr);
    ASSERT_TRUE(waitFor([&] { return standin.rooms().framesOfType("getredpacket").size() == 1; }));
    EXPECT_EQ(standin.rooms().framesOfType("getredpacket").last().object.value("redpacketid").toString(), "77");
    settle();
    EXPECT_EQ(standin.rooms().framesOfType("getredpacket").size(), 1);

    // The result card shows money to the cent in 元, a second later.
    standin.rooms().sendJson(host, {{"type", "getredpacket"}, {"code", 11}, {"money", "1.5"},
                                    {"fhb", QJsonObject{{"headimg", ""}}}});
    settle();
    EXPECT_EQ(a->imageView(), nullptr);
    ASSERT_TRUE(waitStepping([&] { return a->imageView() != nullptr; }));
    const QStringList texts = labelTexts(a->imageView());
    EXPECT_TRUE(texts.contains("1.50"));
    EXPECT_TRUE(texts.contains("    元"));

    // Every tap on "查看大家的手气" asks again.
    kit::Button* others = nullptr;
    for (kit::Button* b : a->imageView()->findChildren<kit::Button*>())
        if (b->title() == "查看大家的手气")
            others = b;
    ASSERT_NE(others, nullptr);
    standin.rooms().ignore("redpacketdetail", 2);
    kit::Touch::tap(others);
    kit::Touch::tap(others);
    EXPECT_TRUE(others->isEnabled());
    ASSERT_TRUE(waitFor([&] { return standin.rooms().framesOfType("redpacketdetail").size() == 2; }));
    EXPECT_EQ(standin.rooms().framesOfType("redpacketdetail").last().object.value("redpacketid").toString(), "77");

    standin.rooms().sendJson(host, {{"type", "redpacketdetail"}, {"code", 11},
                                    {"redinfo", QJsonArray{QJsonObject{{"nickname", "老王"}, {"money", "1.5"}},
                                                           QJsonObject{{"nickname", "小明"}, {"money", "0.5"}}}},
                                    {"fhbheadimg", QJsonArray{}}});
    ASSERT_TRUE(waitFor([&] { return a->tableview2() != nullptr; }));
    EXPECT_EQ(a->imageView(), nullptr);
    EXPECT_EQ(a->array2().size(), 2);
    EXPECT_EQ(a->numberOfRows(a->tableview2(), 0), 2);
    a->yichuxiangqing();
    EXPECT_EQ(a->IsXianshi(), 0);
    EXPECT_EQ(a->view11(), nullptr);

    // Already grabbed: the message, and the packet goes so the next one shows.
    standin.rooms().sendJson(host, {{"type", "sendredpacket"}, {"code", 11}, {"result", 78}});
    ASSERT_TRUE(waitFor([&] { return a->view11() != nullptr; }));
    kit::Touch::tap(a->btn1());
    standin.rooms().sendJson(host, {{"type", "getredpacket"}, {"code", 7}});
    ASSERT_TRUE(waitFor([&] { return hudTexts().contains("您已经抢过一次红包!"); }));
    ASSERT_TRUE(waitFor([&] { return a->view11() == nullptr; }));
    EXPECT_EQ(a->IsXianshi(), 0);
    ASSERT_TRUE(waitStepping([&] { return hudTexts().isEmpty(); })); // the message leaves the middle free

    // A missed packet: the picture, and a tap on it makes room for the next.
    standin.rooms().sendJson(host, {{"type", "sendredpacket"}, {"code", 11}, {"result", 79}});
    ASSERT_TRUE(waitFor([&] { return a->view11() != nullptr; }));
    kit::Touch::tap(a->btn1());
    standin.rooms().sendJson(host, {{"type", "getredpacket"}, {"code", 3}});
    ASSERT_TRUE(waitFor([&] { return a->btn1() == nullptr; }));
    QPointer<kit::View> packet(a->view11());
    ASSERT_FALSE(packet.isNull());
    // The missed picture: the packet's newest button (the turned grab button
    // it replaced may still wait for its deletion).
    kit::Button* missed = packet->findChildren<kit::Button*>(Qt::FindDirectChildrenOnly).value(
        packet->findChildren<kit::Button*>(Qt::FindDirectChildrenOnly).size() - 1);
    ASSERT_NE(missed, nullptr);
    kit::Touch::tap(missed);
    EXPECT_EQ(a->IsXianshi(), 0);
    EXPECT_EQ(a->view11(), nullptr);
    standin.rooms().sendJson(host, {{"type", "sendredpacket"}, {"code", 11}, {"result", 80}});
    ASSERT_TRUE(waitFor([&] { return a->view11() != nullptr; }));
    EXPECT_EQ(kit::Json::text(a->dict1().value("result")), "80");
}


namespace {

// A viewer in the host's room, admitted, that only listens.
struct ViewerInRoom {
    Listener screen;
    KTRoomConnection* connection = nullptr;

    bool told(KTRoomReaction reaction) const
    {
        for (const auto& m : screen.messages)
            if (m.reaction == reaction)
                return true;
        return false;
    }
};

} // namespace

// The stored account runs out while the host is on air (its record answers
// nothing from then on): the end still closes the room the connection
// logged in to, the viewers are told and the summary has the room's figures.
TEST_F(GoLiveTest, AnEndAfterTheStoredAccountRanOutClosesTheRoom)
{
    KTAnchorController* a = goLive();
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(waitFor([&] { return a->socket()->isAdmitted(); }));
    ViewerInRoom viewer;
    const QString viewerToken = standin.data().login(kViewer, standin::SampleData::md5Hex("123456"))->value("token").toString();
    viewer.connection = new KTRoomConnection(KTRoomRole::Viewer, viewerToken, "1001", roomUrl(), &viewer.screen);
    viewer.connection->setDelegate(&viewer.screen);
    viewer.connection->connectToRoom();
    ASSERT_TRUE(waitFor([&] { return viewer.connection->isAdmitted(); }));

    kit::Clock::advance(standin::SampleData::kTokenLifetime + 1);
    ASSERT_FALSE(KTAccountTool::account().has_value()) << "the record has run out";

    ASSERT_TRUE(confirmEnd(a));
    ASSERT_TRUE(waitStepping([&] { return summary() != nullptr && !summary()->isTransitioning(); }));
    const auto closes = standin.rooms().framesOfType("close");
    ASSERT_EQ(closes.size(), 1);
    EXPECT_EQ(closes.first().object.value("roomid").toString(), "1001");
    EXPECT_TRUE(waitFor([&] { return viewer.told(KTRoomReaction::BroadcastEnded); }));
    EXPECT_EQ(summary()->peoplesLabel()->text(), "1") << "the room's own figures";
    EXPECT_FALSE(standin.rooms().room("1001")->live);
}

// Once on air, a reconnect the room refuses (the token has run out by then)
// does not take the broadcast off the air: the host is told the room's
// connection is lost, publishing goes on, and the host chooses to try again
// or to end.
TEST_F(GoLiveTest, ARefusedReloginAfterAdmissionKeepsPublishingAndTellsTheHost)
{
    KTAnchorController* a = goLive();
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(waitFor([&] { return a->socket()->isAdmitted(); }));
    kit::Clock::advance(standin::SampleData::kTokenLifetime + 1);
    standin.rooms().dropAll();

    kit::AlertController* lost = waitForAlert(KTRoomMessage::alertTitle());
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->message(), "直播间连接已断开，直播画面仍在继续");
    // Leaving on the left, trying again on the right, as in the room's other alerts.
    EXPECT_EQ(testing_support::alertButtonLayout(lost), "退出直播间 | 尝试重新连接");
    const auto logins = standin.rooms().framesOfType("login");
    ASSERT_EQ(logins.size(), 2) << "the reconnect logged in again";
    EXPECT_FALSE(a->hasEnded());
    EXPECT_EQ(summary(), nullptr);
    // Publishing goes on: a lost publishing connection still starts again.
    const int starts = a->startRequests();
    a->publisherSessionDidDisconnectWithError(nullptr, {});
    EXPECT_EQ(a->startRequests(), starts + 1);

    // Trying again logs in again (and is refused again while the token is out).
    const QPointer<kit::AlertController> first(lost);
    ASSERT_TRUE(lost->tapAction("尝试重新连接"));
    lost = testing_support::waitForAlert(
        [&](kit::AlertController* shown) { return shown != first.data() && shown->alertTitle() == KTRoomMessage::alertTitle(); });
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(standin.rooms().framesOfType("login").size(), 3);
    EXPECT_FALSE(a->hasEnded());

    // Ending from there: the summary, and publishing stops.
    ASSERT_TRUE(lost->tapAction("退出直播间"));
    ASSERT_TRUE(waitStepping([&] { return summary() != nullptr && !summary()->isTransitioning(); }));
    EXPECT_EQ(summary()->peoplesLabel()->text(), "系统正在统计");
    EXPECT_TRUE(a->hasEnded());
}
