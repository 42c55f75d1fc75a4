#pragma once

#include "live/room/KTChatModel.h"
#include "live/room/KTDetail.h"
#include "live/room/KTRoomChat.h"
#include "live/room/KTRoomConnection.h"
#include "live/gifts/KTRoomGifts.h"
#include "live/room/KTRoomRedPackets.h"
#include "live/room/KTRoomScreen.h"
#include "live/room/LiveHeartsView.h"
#include "live/room/KTStreamModelOne.h"
#include "platform/media/publisher/LivePublisherSession.h"
#include "platform/media/publisher/LivePublisherSessionDelegate.h"
#include "platform/media/publisher/LivePublisherVideoCaptureConfiguration.h"
#include "platform/media/engine/LivePublisherVideoStreamingConfiguration.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/view/View.h"
#include "platform/ui/view/ViewController.h"

#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QSizeF>
#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <memory>

namespace kit {
class AlertController;
class Reachability;
class SerialQueue;
class Timer;
struct KeyboardChange;
}

// The host's screen while a broadcast is live.
//
// Publishing: the camera and microphone are captured, filtered for beauty,
// encoded and published over RTMP to the stream description given as
// `model`, by one publishing session that lives on the screen's serial
// session queue. The session is made once the camera is permitted; a lost
// publishing connection is started again at once (and after growing pauses
// while it keeps dropping before the stream has held), a lost network stops it
// and shows the host that the broadcast is interrupted, and publishing
// starts again once the network is back (retrying with a growing pause
// while the server cannot be reached); Wi-Fi after a start on a cellular
// link restarts it.
//
// The room: the host joins its own room over the room connection, sees the
// audience count, the chat and the hearts of the room, and chats. If the
// room does not let the host in, publishing stops and the host is told; if
// it stops letting the host in later (a reconnect refused), the picture goes
// on and the host is told the room's connection is lost.
// Ending:
// after the host confirms, publishing stops and "close" goes to the room
// server; its answer opens the summary with the server's figures. If no
// answer comes in time (or "close" cannot go out), the summary opens with
// the audience count the screen has and "系统正在统计". When the
// connection cannot be restored and the host chooses to leave, the summary
// opens with "系统正在统计" instead. Every way of ending stops publishing,
// and nothing starts it again afterwards.
class KTAnchorController : public kit::ViewController,
                           public KTRoomConnectionDelegate,
                           public kit::LivePublisherSessionDelegate,
                           public kit::LivePublisherSendingBufferDelegate,
                           public KTRoomReactions {
    Q_OBJECT
public:
    enum ButtonTag { MsgTag = 300, CancelTag = 301, BeautyTag = 302, CameraTag = 303, ShareTag = 304 };

    explicit KTAnchorController(QObject* parent = nullptr);
    ~KTAnchorController() override;

    // The broadcast's stream description, set before presenting.
    const KTStreamModelOne& model() const { return model_; }
    void setModel(const KTStreamModelOne& model) { model_ = model; }

    // Where the room connection goes (the configured room server unless set,
    // for tests); set before the view loads.
    void setRoomServerUrl(const QUrl& url) { roomServerUrl_ = url; }

    // The device's orientation as the phone numbers it (0 none reported,
    // 1 portrait, 2 upside down, 3 and 4 landscape, 5 face up, 6 face down).
    // A desktop stands upright; tests set others.
    static int deviceOrientation();
    static void setDeviceOrientation(int orientation);
    // The session's video orientation for a device orientation: 1 to 4 as
    // they are, anything else portrait.
    static int videoOrientationFor(int deviceOrientation);
    // The one video streaming configuration of a broadcast, for a screen of
    // the given size in points.
    static kit::LivePublisherVideoStreamingConfiguration streamingConfigurationFor(const QSizeF& screenSize);

    // ---- Publishing
    void setupAnchorDefault();
    void startSession();
    void stopSession();
    void crame();
    void showBeautyBtn(kit::Button* button);
    void reachabilityChanged(kit::Reachability* monitor);
    void handleInterruption(const QVariantMap& userInfo);
    void higherQuality();
    void lowerQuality();

    // The session, once made (main thread).
    kit::LivePublisherSession* session() const { return session_; }
    kit::SerialQueue* sessionQueue() const { return sessionQueue_.get(); }
    const QList<kit::LivePublisherVideoStreamingConfiguration>& videoStreamingConfigurations() const
    {
        return videoStreamingConfigurations_;
    }
    const QList<kit::LivePublisherVideoCaptureConfiguration>& videoCaptureConfigurations() const
    {
        return videoCaptureConfigurations_;
    }
    kit::Reachability* internetReachability() const { return internetReachability_; }
    int currentNetworkStatus() const { return currentNetworkStatus_; }
    // The dictionary the session's stream was made from.
    QJsonObject streamDictionary() const { return streamDictionary_; }
    // How often the session was asked to start or restart (tests).
    int startRequests() const { return startRequests_; }
    // While the network is lost (and until publishing has started again):
    // the notice the host sees over the picture.
    bool isInterrupted() const { return interrupted_; }
    kit::Label* interruptedLabel() const { return interruptedLabel_; }
    // The pause before the next start after the given number of failed
    // starts since the network came back.
    static double resumeDelay(int failedStarts);
    // How long the host waits for the answer to "close".
    static constexpr double kCloseAnswerWait = 5.0;

    // ---- The room
    KTRoomConnection* socket() const { return socket_; }
    QJsonValue webcastid() const;
    bool wedSocketStatus() const;
    int reconnectWebSocket() const;

    kit::View* headerView() const { return headerView_; }
    kit::Label* renshuLabel() const { return renshuLabel_; }
    kit::Button* msgBtn();
    kit::Button* cancelBtn();
    kit::Button* beautyBtn();
    kit::Button* cameraBtn();
    kit::Button* shareBtn();
    // The chat (the room chat part holds it).
    kit::TableView* chatTableView() { return roomChat()->chatTableView(); }
    QList<KTChatModel::Ptr>& chatDataArray() { return roomChat()->chatDataArray(); }
    kit::View* LiaoTian() { return roomChat()->LiaoTian(); }
    kit::TextField* textField() { return roomChat()->textField(); }
    kit::Button* sendButton() { return roomChat()->sendBtn(); }
    // The view that draws the room's floating hearts, once one has floated.
    LiveHeartsView* heartsView() const { return hearts_; }

    void setupHeaderIcon();
    void anchorBtnClick(kit::Button* button);
    void chat();
    void ChatMessage();
    void commentTableViewTouchInSide();
    void login(const KTRoomMessage& message);
    void aixin(const KTRoomMessage& message) override;

    // ---- Gifts the room receives: banners and the car, as on the viewer's
    // screen, but the host's screen shows no balance.
    void receiveLiwu(const QJsonObject& message) override;
    // The room's gift part (banners and cars), built on first use; the
    // banner feed `paresents` and the car drive `starAnimtion` are
    // KTRoomReactions'.
    KTRoomGifts* roomGifts() override;

    // ---- Red packets viewers send: the host sees each one and may grab it.
    // (the packet and its cards are the room's red-packet part)
    int IsXianshi() { return roomRedPackets()->IsXianshi(); }
    QJsonObject dict1() { return roomRedPackets()->dict1(); }
    kit::View* view11() { return roomRedPackets()->container(); }
    kit::Button* btn1() { return roomRedPackets()->grabButton(); }
    kit::Button* Guanbi() { return roomRedPackets()->Guanbi(); }
    kit::ImageView* imageView() { return roomRedPackets()->imageView(); }
    kit::ImageView* imageView2() { return roomRedPackets()->imageView2(); }
    kit::TableView* tableview2() { return roomRedPackets()->tableview2(); }
    const QList<KTDetail>& array2() { return roomRedPackets()->array2(); }
    void xianshiHongBao(const QJsonObject& message) { roomRedPackets()->xianshiHongBao(message); }
    void qiang(kit::Button* = nullptr) { roomRedPackets()->qiang(); }
    void tuichu() { roomRedPackets()->tuichu(); }
    void grabRefused() { roomRedPackets()->grabRefused(); } // the room refused the grab: the packet goes
    void Fail() { roomRedPackets()->Fail(); }
    void shanchu() { roomRedPackets()->shanchu(); }
    void xianshi(const QJsonObject& message) { roomRedPackets()->xianshi(message); }
    void yichu() { roomRedPackets()->yichu(); }
    void look() { roomRedPackets()->look(nullptr); } // every tap asks again
    void detail(const QJsonObject& message) { roomRedPackets()->detail(message); }
    void yichuxiangqing() { roomRedPackets()->yichuxiangqing(); }

    // ---- Ending
    void cancel();
    void cancelLive();
    void closeZhibo(const KTRoomMessage& message);
    void cancelLiveWithExpersion();
    // The room did not let the host in: publishing stops and the host is
    // told ("返回" leaves the broadcasting screen).
    void loginRefused();
    // A re-login after the host was in was refused: the picture goes on, the
    // host is told the room's connection is lost and may end or try again.
    void roomLost();
    bool hasEnded() const { return ending_; }

    // Nothing calls it: the host's level gates nothing.
    bool judgeRedStatusWithGradeid() const;

    // KTRoomConnectionDelegate
    void roomConnectionDidReceiveMessage(KTRoomConnection* connection, const KTRoomMessage& message) override;
    void roomConnectionShouldShowReconnectAlert(KTRoomConnection* connection, const KTRoomAlert& alert) override;
    void roomConnectionShouldLeave(KTRoomConnection* connection) override;
    void roomConnectionDidDisconnect(KTRoomConnection* connection, const QString& error) override;

    // kit::LivePublisherSessionDelegate
    void publisherSessionStreamStateDidChange(kit::LivePublisherSession* session,
                                              kit::LivePublisherStreamState state) override;
    void publisherSessionDidDisconnectWithError(kit::LivePublisherSession* session,
                                                const kit::LivePublisherError& error) override;
    void publisherSessionStreamStatusDidUpdate(kit::LivePublisherSession* session,
                                               const kit::LivePublisherStreamStatus& status) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The room's parts (KTRoomReactions), built on first use.
    KTRoomChat* roomChat() override;
    KTRoomRedPackets* roomRedPackets() override;
    void createSession();
    void sessionCreated(kit::LivePublisherSession* session);
    void startSession(std::function<void(bool)> completion);
    void setInterrupted(bool interrupted);
    void resumePublishing();
    void restartAfterDisconnect();
    // The host has ended (or cannot be on air): publishing stops and nothing
    // starts it again.
    void endPublishing();
    void closeUnanswered();
    void reloadQuality(int index);
    kit::Button* bottomButton(QPointer<kit::Button>& slot, int tag, double x, const QString& image);
    void addChatRow(const QJsonObject& dict) { roomChat()->addChatRow(dict); }
    void keyboardChanged(const kit::KeyboardChange& change);
    void presentSummary(const QString& people, const QString& coins);
    void showAlert(kit::AlertController* alert);

    KTStreamModelOne model_;
    QUrl roomServerUrl_;

    // Publishing. session_ is the main thread's reference, published to it
    // after the session queue made the session; queueSession_ is the queue's.
    std::unique_ptr<kit::SerialQueue> sessionQueue_;
    // The queue's session, shared with the work on the queue rather than
    // reached through the screen: the screen does not wait for that work.
    struct QueueSession {
        kit::LivePublisherSession* session = nullptr;
    };
    std::shared_ptr<QueueSession> queueSession_ = std::make_shared<QueueSession>();
    QPointer<kit::LivePublisherSession> session_;
    QList<kit::LivePublisherVideoStreamingConfiguration> videoStreamingConfigurations_;
    QList<kit::LivePublisherVideoCaptureConfiguration> videoCaptureConfigurations_;
    QJsonObject streamDictionary_;
    kit::Reachability* internetReachability_ = nullptr;
    int currentNetworkStatus_ = 0;
    int startRequests_ = 0;
    bool interrupted_ = false;
    int failedResumes_ = 0;
    QPointer<kit::Timer> resumeTimer_;
    // Restarts after lost publishing connections since the stream last held.
    int disconnectRestarts_ = 0;
    QPointer<kit::Timer> restartTimer_;
    QPointer<kit::Label> interruptedLabel_;
    QPointer<kit::Timer> closeWait_;
    bool ending_ = false;

    // The room.
    KTRoomConnection* socket_ = nullptr;
    QPointer<kit::View> headerView_;
    QPointer<kit::Label> renshuLabel_;
    QPointer<kit::Button> msgBtn_, cancelBtn_, beautyBtn_, cameraBtn_, shareBtn_;
    KTRoomChat* chat_ = nullptr;
    KTRoomRedPackets* redPackets_ = nullptr;
    KTRoomGifts* gifts_ = nullptr;
    QPointer<LiveHeartsView> hearts_;
    bool summaryShown_ = false;
};
