#include "live/golive/KTAnchorController.h"

#include "common/helpers/ColorExtensions.h"
#include "common/helpers/HUDHelper.h"
#include "common/account/KTAccountTool.h"
#include "live/room/KTChatCell.h"
#include "live/golive/KTEndAnchorController.h"
#include "live/gifts/KTRoomGifts.h"
#include "platform/core/data/Json.h"
#include "platform/core/time/Guard.h"
#include "platform/core/time/MainQueue.h"
#include "platform/core/threads/SerialQueue.h"
#include "platform/core/time/Timer.h"
#include "platform/media/engine/AudioSession.h"
#include "platform/media/engine/CameraPermission.h"
#include "platform/media/publisher/LivePublisherAudioCaptureConfiguration.h"
#include "platform/media/engine/LivePublisherAudioStreamingConfiguration.h"
#include "platform/media/publisher/LivePublisherPreviewView.h"
#include "platform/media/publisher/LivePublisherSession.h"
#include "platform/media/publisher/LivePublisherStream.h"
#include "platform/net/Reachability.h"
#include "platform/services/Analytics.h"
#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/view/Animation.h"
#include "platform/ui/graphics/Color.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/ImageViewLoading.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/view/TapGestureRecognizer.h"

#include <QEvent>
#include <QJsonArray>
#include <atomic>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

const char* const kPageName = "KTAnchorController";

std::atomic<int> gDeviceOrientation {1};

double screenWidth() { return kit::Screen::mainSize().width(); }
double screenHeight() { return kit::Screen::mainSize().height(); }

std::optional<KTAccount> currentAccount() { return KTAccountTool::account(); }

} // namespace

KTAnchorController::KTAnchorController(QObject* parent)
    : kit::ViewController(parent)
{
}

KTAnchorController::~KTAnchorController()
{
    kit::Keyboard::shared()->removeAll(this);
    if (socket_)
        socket_->close();
    // The session ends for good on its own queue (closing its connection may
    // take up to a second); the screen does not wait for it. Once it has
    // ended there, the session is deleted on the main thread, as a session
    // must be (its preview and reports live there), and the queue after it.
    if (sessionQueue_) {
        kit::SerialQueue* queue = sessionQueue_.release();
        queue->async([queue, q = queueSession_] {
            kit::LivePublisherSession* ended = std::exchange(q->session, nullptr);
            if (ended)
                ended->destroy();
            kit::MainQueue::async([queue, ended] {
                delete ended;
                delete queue;
            });
        });
        session_ = nullptr;
    }
}

int KTAnchorController::deviceOrientation() { return gDeviceOrientation.load(); }
void KTAnchorController::setDeviceOrientation(int orientation) { gDeviceOrientation = orientation; }

int KTAnchorController::videoOrientationFor(int deviceOrientation)
{
    return deviceOrientation >= 1 && deviceOrientation <= 4 ? deviceOrientation : 1;
}

kit::LivePublisherVideoStreamingConfiguration KTAnchorController::streamingConfigurationFor(const QSizeF& screenSize)
{
    return kit::LivePublisherVideoStreamingConfiguration(
        QSize(int(std::lround(screenSize.width())), int(std::lround(screenSize.height()))), 30, 72, 800000,
        kit::LivePublisherH264ProfileLevel::Baseline31);
}

QJsonValue KTAnchorController::webcastid() const { return socket_ ? socket_->webcastid() : QJsonValue(); }
bool KTAnchorController::wedSocketStatus() const { return socket_ && socket_->wedSocketStatus(); }
int KTAnchorController::reconnectWebSocket() const { return socket_ ? socket_->reconnectWebSocket() : 0; }

// ---- set-up ---------------------------------------------------------------------------

void KTAnchorController::viewDidLoad()
{
    view()->setBackgroundColor(Qt::black);
    view()->installEventFilter(this);

    msgBtn();
    cancelBtn();
    beautyBtn();
    cameraBtn();
    shareBtn();

    setupAnchorDefault();
    chatTableView();

    const auto account = currentAccount();
    const QUrl server = roomServerUrl_.isValid() ? roomServerUrl_ : KTRoomConnection::roomServerUrl();
    // The host joins its own room.
    socket_ = new KTRoomConnection(KTRoomRole::Broadcaster, account ? account->token : QString(),
                                   account ? account->roomid : QString(), server, this);
    socket_->setDelegate(this);
    socket_->connectToRoom();

    setupHeaderIcon();
    kit::Keyboard::shared()->observe(this, [this](const kit::KeyboardChange& change) { keyboardChanged(change); });
}

void KTAnchorController::viewWillAppear(bool)
{
    kit::Analytics::beginPageView(QString::fromLatin1(kPageName));
}

void KTAnchorController::viewWillDisappear(bool)
{
    kit::Analytics::endPageView(QString::fromLatin1(kPageName));
}

// ---- publishing ------------------------------------------------------------------------

void KTAnchorController::setupAnchorDefault()
{
    videoStreamingConfigurations_ = {streamingConfigurationFor(kit::Screen::mainSize())};
    videoCaptureConfigurations_ = {kit::LivePublisherVideoCaptureConfiguration::defaultConfiguration()};
    sessionQueue_ = std::make_unique<kit::SerialQueue>(QStringLiteral("veltora.anchor.session"));

    kit::Reachability::observeChanges(this, [this](kit::Reachability* monitor) { reachabilityChanged(monitor); });
    internetReachability_ = kit::Reachability::reachabilityForInternetConnection(this);
    internetReachability_->startNotifier();
    currentNetworkStatus_ = int(internetReachability_->currentReachabilityStatus());

    connect(kit::AudioSession::sharedInstance(), &kit::AudioSession::interruption, this,
            [this](const QVariantMap& info) { handleInterruption(info); });

    // Whatever the server says, the stream is published with static security.
    model_.publishSecurity = QStringLiteral("static");
    streamDictionary_ = kit::Mapper::toJson(model_);

    switch (kit::CameraPermission::status()) {
    case kit::CameraPermission::Status::NotDetermined: {
        kit::CameraPermission::request(kit::guard(this, [this](bool granted) {
            if (granted)
                createSession();
        }));
        break;
    }
    case kit::CameraPermission::Status::Authorized:
        createSession();
        break;
    default:
        // No camera: no session, no preview, nothing published; the room
        // works all the same.
        break;
    }
}

void KTAnchorController::createSession()
{
    if (!sessionQueue_)
        return;
    const auto capture = videoCaptureConfigurations_.last();
    const auto streaming = videoStreamingConfigurations_.last();
    const auto stream = kit::LivePublisherStream::fromJsonDictionary(streamDictionary_);
    const int orientation = videoOrientationFor(deviceOrientation());
    // The work on the queue never reads the screen: it may have gone by then.
    sessionQueue_->async([q = queueSession_, screen = QPointer<QObject>(this), capture, streaming, stream,
                          orientation] {
        auto* s = new kit::LivePublisherSession(capture, kit::LivePublisherAudioCaptureConfiguration::defaultConfiguration(),
                                                streaming,
                                                kit::LivePublisherAudioStreamingConfiguration::defaultConfiguration(),
                                                stream, orientation);
        q->session = s;
        s->setBeautyFilterOn(true);
        s->setBeautify(0.5);
        s->setWhiten(0.5);
        s->setRedden(0.5);
        kit::MainQueue::async([screen, s] {
            if (auto* anchor = qobject_cast<KTAnchorController*>(screen.data()))
                anchor->sessionCreated(s);
        });
    });
}

void KTAnchorController::sessionCreated(kit::LivePublisherSession* s)
{
    session_ = s;
    s->setDelegate(this);
    s->setSendingBufferDelegate(this);
    auto* preview = s->previewView();
    view()->insertSubview(preview, 0);
    preview->show();
    startSession();
}

void KTAnchorController::startSession() { startSession({}); }

void KTAnchorController::startSession(std::function<void(bool)> completion)
{
    // Once the host has ended, nothing publishes again.
    if (!sessionQueue_ || ending_)
        return;
    ++startRequests_;
    // The session reports on the main thread; the screen may be gone by then.
    auto reported = kit::guard(this, [completion](bool success) {
        if (completion)
            completion(success);
    });
    sessionQueue_->async([q = queueSession_, reported] {
        if (q->session)
            q->session->start(reported);
    });
}

void KTAnchorController::stopSession()
{
    if (!sessionQueue_)
        return;
    sessionQueue_->async([q = queueSession_] {
        if (q->session)
            q->session->stop();
    });
}

void KTAnchorController::crame()
{
    if (!sessionQueue_)
        return;
    sessionQueue_->async([q = queueSession_] {
        if (q->session)
            q->session->toggleCamera();
    });
}

void KTAnchorController::showBeautyBtn(kit::Button* button)
{
    if (!button)
        return;
    button->setSelected(!button->isSelected());
    if (session_)
        session_->setBeautyFilterOn(button->isSelected());
}

void KTAnchorController::reachabilityChanged(kit::Reachability* monitor)
{
    if (!monitor)
        return;
    const int status = int(monitor->currentReachabilityStatus());
    if (status == kit::Reachability::NotReachable) {
        stopSession();
        // Publishing waits for the network; the host sees it is interrupted.
        if (!ending_)
            setInterrupted(true);
    } else if (interrupted_) {
        // The network is back: publish again.
        failedResumes_ = 0;
        resumePublishing();
    } else if (status == kit::Reachability::ReachableViaWiFi
               && currentNetworkStatus_ == kit::Reachability::ReachableViaWWAN && !ending_) {
        // On the session's queue: a restart closes the connection first,
        // which the interface does not wait for.
        ++startRequests_;
        if (sessionQueue_)
            sessionQueue_->async([q = queueSession_] {
                if (q->session)
                    q->session->restart();
            });
    }
}

void KTAnchorController::handleInterruption(const QVariantMap& userInfo)
{
    const QVariant type = userInfo.value(QLatin1String(kit::AudioSession::InterruptionTypeKey));
    if (type.isValid() && type.toInt() == int(kit::AudioSession::InterruptionType::Began))
        return;
    kit::AudioSession::sharedInstance()->setActive(true);
}

void KTAnchorController::reloadQuality(int index)
{
    if (!session_ || index < 0 || index >= videoStreamingConfigurations_.size()
        || index >= videoCaptureConfigurations_.size())
        return;
    session_->reloadVideoConfigurations(videoStreamingConfigurations_.at(index),
                                        videoCaptureConfigurations_.at(index));
}

void KTAnchorController::higherQuality()
{
    if (!session_)
        return;
    const int i = int(videoStreamingConfigurations_.indexOf(session_->currentVideoStreamingConfiguration()));
    if (i < 0 || i + 1 >= videoStreamingConfigurations_.size())
        return;
    reloadQuality(i + 1);
}

void KTAnchorController::lowerQuality()
{
    if (!session_)
        return;
    const int i = int(videoStreamingConfigurations_.indexOf(session_->currentVideoStreamingConfiguration()));
    if (i <= 0)
        return;
    reloadQuality(i - 1);
}

void KTAnchorController::publisherSessionStreamStateDidChange(kit::LivePublisherSession*, kit::LivePublisherStreamState)
{
}

void KTAnchorController::publisherSessionDidDisconnectWithError(kit::LivePublisherSession*, const kit::LivePublisherError&)
{
    // Without a network the resume below starts it once the network is back;
    // after the end nothing starts.
    if (interrupted_ || ending_)
        return;
    restartAfterDisconnect();
}

void KTAnchorController::restartAfterDisconnect()
{
    // One restart at a time: a drop while one waits changes nothing.
    if (restartTimer_ && restartTimer_->isValid())
        return;
    // The first drop starts again at once; drops that follow before the
    // stream has held wait longer each time, as after an outage.
    const double delay = resumeDelay(disconnectRestarts_);
    ++disconnectRestarts_;
    auto start = [this] {
        restartTimer_ = nullptr;
        if (interrupted_ || ending_)
            return;
        startSession([this](bool success) {
            if (!success && !interrupted_ && !ending_)
                restartAfterDisconnect();
        });
    };
    if (delay <= 0)
        start();
    else
        restartTimer_ = kit::Timer::singleShot(delay, this, start);
}

void KTAnchorController::endPublishing()
{
    ending_ = true;
    setInterrupted(false);
    if (restartTimer_)
        restartTimer_->invalidate();
    restartTimer_ = nullptr;
    stopSession();
}

double KTAnchorController::resumeDelay(int failedStarts)
{
    // 1 s, doubling up to half a minute.
    return failedStarts <= 0 ? 0 : std::min(30.0, std::pow(2.0, failedStarts - 1));
}

void KTAnchorController::setInterrupted(bool interrupted)
{
    interrupted_ = interrupted;
    if (!interrupted) {
        if (resumeTimer_)
            resumeTimer_->invalidate();
        KTRoomRedPackets::discard(interruptedLabel_);
        interruptedLabel_ = nullptr;
        return;
    }
    if (interruptedLabel_ || !isViewLoaded())
        return;
    const double w = kit::Screen::mainSize().width();
    auto* notice = new kit::Label(QStringLiteral("网络已断开，直播已中断"));
    notice->setFont(kit::Font::system(14));
    notice->setTextColor(Qt::white);
    notice->setTextAlignment(Qt::AlignHCenter);
    notice->setBackgroundColor(QColor(0, 0, 0, 150));
    notice->setCornerRadius(15);
    notice->setClipsToBounds(true);
    notice->setFrame(QRectF((w - 220) / 2, 100, 220, 30));
    view()->addSubview(notice);
    interruptedLabel_ = notice;
}

void KTAnchorController::resumePublishing()
{
    if (resumeTimer_)
        resumeTimer_->invalidate();
    resumeTimer_ = nullptr;
    if (!interrupted_ || ending_)
        return;
    if (!session_) {
        // Nothing publishes (no camera): nothing to wait for.
        setInterrupted(false);
        return;
    }
    startSession([this](bool success) {
        if (!interrupted_ || ending_)
            return;
        if (success) {
            setInterrupted(false);
            return;
        }
        // The server cannot be reached yet: try again after a growing pause,
        // unless the network has gone again (its return starts afresh).
        if (internetReachability_
            && internetReachability_->currentReachabilityStatus() == kit::Reachability::NotReachable)
            return;
        ++failedResumes_;
        resumeTimer_ = kit::Timer::singleShot(resumeDelay(failedResumes_), this, [this] { resumePublishing(); });
    });
}

void KTAnchorController::publisherSessionStreamStatusDidUpdate(kit::LivePublisherSession*,
                                                               const kit::LivePublisherStreamStatus&)
{
    // The stream has held for a status interval: the next drop starts again at once.
    disconnectRestarts_ = 0;
}

// ---- header and buttons ------------------------------------------------------------------

void KTAnchorController::setupHeaderIcon()
{
    const auto account = currentAccount();
    kit::View* header = KTRoomScreen::headerView(view(), 128, QUrl(account ? account->headimage : QString()));
    headerView_ = header;

    auto* name = new kit::Label(account ? account->nickname : QString());
    name->setFrame(QRectF(44, 2, 60, 20));
    name->setFont(kit::Font::system(14));
    name->setTextColor(Qt::white);
    name->setTextAlignment(Qt::AlignHCenter);
    header->addSubview(name);

    auto* count = new kit::Label;
    count->setFrame(QRectF(44, 22, 60, 20));
    count->setFont(kit::Font::system(11));
    count->setTextColor(Qt::white);
    count->setTextAlignment(Qt::AlignHCenter);
    header->addSubview(count);
    renshuLabel_ = count;
}

kit::Button* KTAnchorController::bottomButton(QPointer<kit::Button>& slot, int tag, double x, const QString& image)
{
    if (slot)
        return slot;
    auto* b = new kit::Button(kit::Button::Type::Custom);
    b->setFrame(QRectF(x, screenHeight() - 45, 40, 40));
    b->setTag(tag);
    b->setBackgroundImage(kit::Image::named(image));
    b->addAction(this, kit::Control::TouchUpInside,
                 [this](kit::Control* c) { anchorBtnClick(qobject_cast<kit::Button*>(c)); });
    view()->addSubview(b);
    slot = b;
    return b;
}

kit::Button* KTAnchorController::msgBtn() { return bottomButton(msgBtn_, MsgTag, 20, QStringLiteral("anchor_msg")); }

kit::Button* KTAnchorController::cancelBtn()
{
    return bottomButton(cancelBtn_, CancelTag, screenWidth() - 60, QStringLiteral("anchor_cancel_anchor"));
}

kit::Button* KTAnchorController::beautyBtn()
{
    if (beautyBtn_)
        return beautyBtn_;
    kit::Button* b = bottomButton(beautyBtn_, BeautyTag, screenWidth() - 120, QStringLiteral("anchor_beauty"));
    b->setBackgroundImage(kit::Image::named(QStringLiteral("anchor_beauty_select")), kit::Control::Selected);
    b->setSelected(true);
    return b;
}

kit::Button* KTAnchorController::cameraBtn()
{
    return bottomButton(cameraBtn_, CameraTag, screenWidth() - 180, QStringLiteral("anchor_camera"));
}

kit::Button* KTAnchorController::shareBtn()
{
    if (shareBtn_)
        return shareBtn_;
    kit::Button* b = bottomButton(shareBtn_, ShareTag, screenWidth() - 240, QStringLiteral("anchor_share"));
    b->setViewHidden(true);
    return b;
}

void KTAnchorController::anchorBtnClick(kit::Button* button)
{
    if (!button)
        return;
    switch (button->tag()) {
    case MsgTag:
        chat();
        break;
    case CancelTag:
        cancel();
        break;
    case BeautyTag:
        showBeautyBtn(button);
        break;
    case CameraTag:
        crame();
        break;
    default:
        // The share button has no action.
        break;
    }
}

// ---- the room ------------------------------------------------------------------------------

void KTAnchorController::roomConnectionDidReceiveMessage(KTRoomConnection*, const KTRoomMessage& message)
{
    if (takeSharedReaction(message))
        return;
    switch (message.reaction) {
    case KTRoomReaction::Admitted:
    case KTRoomReaction::Audience:
        login(message);
        break;
    case KTRoomReaction::CloseAnswered:
        closeZhibo(message);
        break;
    case KTRoomReaction::LoginRefused:
        loginRefused();
        break;
    case KTRoomReaction::RoomLost:
        roomLost();
        break;
    default:
        break;
    }
}

void KTAnchorController::roomConnectionShouldShowReconnectAlert(KTRoomConnection* connection, const KTRoomAlert& alert)
{
    showAlert(KTRoomScreen::reconnectAlert(connection, alert));
}

void KTAnchorController::roomConnectionShouldLeave(KTRoomConnection*) { cancelLiveWithExpersion(); }

void KTAnchorController::roomConnectionDidDisconnect(KTRoomConnection*, const QString&)
{
    // A grab waiting for its answer will not get one on this connection.
    if (redPackets_)
        redPackets_->connectionDropped();
}

void KTAnchorController::loginRefused()
{
    if (ending_)
        return;
    // Without its room the broadcast cannot run (no audience, chat, hearts
    // or ending): publishing stops, and the host is told and goes back.
    endPublishing();
    if (socket_)
        socket_->close();
    auto* alert = new kit::AlertController(KTRoomMessage::alertTitle(), QStringLiteral("无法进入您的直播间，直播已停止"),
                                           kit::AlertController::Style::Alert);
    alert->addAction(KTRoomMessage::alertAction(), kit::AlertAction::Style::Cancel,
                     kit::guard(this, [this](kit::AlertAction*) { afterTransition([this] { dismissViewController(true); }); }));
    showAlert(alert);
}

void KTAnchorController::roomLost()
{
    if (ending_)
        return;
    // The broadcast is on air and stays so: only its room is gone (a
    // reconnect the room no longer lets in, as once the token has run out).
    // The connection has nothing more to carry; the host chooses whether to
    // end or to try the room again.
    if (socket_)
        socket_->close();
    auto* alert = new kit::AlertController(KTRoomMessage::alertTitle(), QStringLiteral("直播间连接已断开，直播画面仍在继续"),
                                           kit::AlertController::Style::Alert);
    // Leaving on the left, trying again on the right, as the room's own
    // reconnect alert has them.
    alert->addAction(QStringLiteral("退出直播间"), kit::AlertAction::Style::Cancel,
                     kit::guard(this, [this](kit::AlertAction*) { cancelLiveWithExpersion(); }));
    alert->addAction(QStringLiteral("尝试重新连接"), kit::AlertAction::Style::Default,
                     kit::guard(this, [this](kit::AlertAction*) {
                         if (socket_ && !ending_)
                             socket_->connectToRoom();
                     }));
    showAlert(alert);
}

void KTAnchorController::login(const KTRoomMessage& message)
{
    if (renshuLabel_ && message.body.contains(QStringLiteral("person")))
        renshuLabel_->setText(message.personText());
}

void KTAnchorController::aixin(const KTRoomMessage&)
{
    if (!hearts_)
        hearts_ = new LiveHeartsView(view());
    hearts_->floatHeart();
}

// ---- gifts --------------------------------------------------------------------------------

void KTAnchorController::receiveLiwu(const QJsonObject& m)
{
    // No balance here, whoever sent the gift.
    roomGifts()->receive(m);
}

// ---- the room's parts ----------------------------------------------------------------------

KTRoomGifts* KTAnchorController::roomGifts()
{
    if (!gifts_)
        gifts_ = new KTRoomGifts(view(), this);
    return gifts_;
}

KTRoomRedPackets* KTAnchorController::roomRedPackets()
{
    if (!redPackets_) {
        KTRoomRedPackets::Style style;
        style.amountText = [](const QJsonValue& money) { return QString::asprintf("%.2f", kit::Json::doubleValue(money)); };
        style.unit = QStringLiteral("    元");
        redPackets_ = new KTRoomRedPackets(view(), style, this);
        redPackets_->setConnection([this] { return socket_; });
    }
    return redPackets_;
}

KTRoomChat* KTAnchorController::roomChat()
{
    if (!chat_) {
        KTRoomChat::Style style;
        style.inputTop = screenHeight();
        style.sendColor = ColorExtensions::themeColor();
        // The bar rises 40 above the keyboard, the list with the keyboard.
        style.barLift = 40;
        chat_ = new KTRoomChat(view(), style, this);
        chat_->setTapHandler([this] { commentTableViewTouchInSide(); });
        // A line that could not go out (no connection, or before the room
        // gave the broadcast's id) stays in the field.
        chat_->setSender([this](const QString& line) { return socket_ && socket_->sendChat(line); });
    }
    return chat_;
}

void KTAnchorController::chat() { roomChat()->openInputBar(); }

void KTAnchorController::ChatMessage() { roomChat()->ChatMessage(); }

void KTAnchorController::keyboardChanged(const kit::KeyboardChange& change) { roomChat()->followKeyboard(change); }

void KTAnchorController::commentTableViewTouchInSide()
{
    if (isViewLoaded())
        kit::TextField::endEditing(view());
    roomChat()->closeInputBar();
}

bool KTAnchorController::eventFilter(QObject* watched, QEvent* event)
{
    // The event type first: the view sends events while it is being
    // destroyed, when it can no longer be read as a view.
    if (event->type() == QEvent::MouseButtonPress && isViewLoaded() && watched == view()) {
        // A touch that reached the screen itself ends editing.
        kit::TextField::endEditing(view());
        return false;
    }
    return kit::ViewController::eventFilter(watched, event);
}

// ---- ending ---------------------------------------------------------------------------------

void KTAnchorController::cancel()
{
    auto* alert = new kit::AlertController(QStringLiteral("确定结束直播"), QString(), kit::AlertController::Style::Alert);
    alert->addAction(QStringLiteral("取消"), kit::AlertAction::Style::Cancel);
    alert->addAction(QStringLiteral("确定"), kit::AlertAction::Style::Default,
                     kit::guard(this, [this](kit::AlertAction*) { cancelLive(); }));
    showAlert(alert);
}

void KTAnchorController::cancelLive()
{
    endPublishing();
    // The room the connection logged in to is the one that ends, whatever the
    // stored record says by now (it answers nothing once its time is up).
    const bool sent = socket_ && socket_->sendClose(socket_->roomid());
    if (!sent) {
        // Nothing will answer: the host is not left on a stopped screen.
        closeUnanswered();
        return;
    }
    // The room may never answer; the summary comes after a bounded wait.
    if (!closeWait_)
        closeWait_ = kit::Timer::singleShot(kCloseAnswerWait, this, [this] {
            closeWait_ = nullptr;
            closeUnanswered();
        });
}

void KTAnchorController::closeUnanswered()
{
    if (socket_)
        socket_->close();
    const QString people = renshuLabel_ && !renshuLabel_->text().isEmpty() ? renshuLabel_->text()
                                                                           : QStringLiteral("系统正在统计");
    presentSummary(people, QStringLiteral("系统正在统计"));
}

void KTAnchorController::closeZhibo(const KTRoomMessage& message)
{
    if (closeWait_)
        closeWait_->invalidate();
    closeWait_ = nullptr;
    // The connection is already closed: the room is over for the host.
    presentSummary(kit::Json::text(message.body.value(QStringLiteral("person"))),
                   kit::Json::text(message.body.value(QStringLiteral("veltoramoney"))));
}

void KTAnchorController::cancelLiveWithExpersion()
{
    // The host has ended: the picture stops going out with the summary.
    endPublishing();
    presentSummary(QStringLiteral("系统正在统计"), QStringLiteral("系统正在统计"));
}

void KTAnchorController::presentSummary(const QString& people, const QString& coins)
{
    // One summary: the first end that reaches it. It waits behind whatever
    // is shown at that moment (an alert), so the host is never left on a
    // room that has ended.
    if (summaryShown_)
        return;
    summaryShown_ = true;
    auto summary = std::make_unique<KTEndAnchorController>();
    summary->setPeoplesCount(people);
    summary->setCoinsCount(coins);
    present(std::move(summary), false, WhenBusy::AfterOther);
}

bool KTAnchorController::judgeRedStatusWithGradeid() const
{
    const auto account = currentAccount();
    return account && kit::Json::intValue(QJsonValue(account->gradeid)) > 4;
}

// ---- presenting -------------------------------------------------------------------------------

void KTAnchorController::showAlert(kit::AlertController* alert) { KTRoomScreen::showAlert(this, alert); }
