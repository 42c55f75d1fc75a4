#pragma once

#include "common/helpers/ColorExtensions.h"
#include "common/banners/ZXRollView.h"
#include "live/room/KTChatModel.h"
#include "live/gifts/KTParentsButton.h"
#include "live/room/KTDetail.h"
#include "live/room/KTRoomConnection.h"
#include "live/room/KTRoomChat.h"
#include "live/gifts/KTRoomGiftPanel.h"
#include "live/gifts/KTRoomGifts.h"
#include "live/room/KTRoomRedPackets.h"
#include "live/room/KTRoomScreen.h"
#include "live/room/LiveHeartsView.h"
#include "platform/media/engine/LivePlayerListener.h"
#include "platform/ui/text/TextFieldDelegate.h"
#include "platform/core/system/Owned.h"
#include "platform/core/time/Timer.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/view/View.h"
#include "platform/ui/view/ViewController.h"

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <vector>

namespace kit {
class AlertController;
class LivePlayer;
class VectorImage;
struct KeyboardChange;
}

// The screen on which a viewer watches one live room.
//
// The opener sets the five inputs (play URL, room id, follow state, the
// host's nickname and avatar) and presents it. It shows a buffering cover
// and joins the room over its room connection; once the room server admits
// it, it plays the stream full screen and lays the room's controls over the
// picture: the header (avatar, nickname, audience count, follow button), the
// chat list, and the bottom row (chat, gift, red packet, close). It floats a
// heart for every "heart" of the room and sends one for every tap on it.
//
// It leaves when the viewer closes it, when the room has no broadcast, when
// the host ends, or when the viewer gives up after failed reconnects;
// leaving closes the connection, stops the player and ends the player's
// pending retries, so nothing of the room runs on afterwards.
class KTPlayController : public kit::ViewController,
                         public KTRoomConnectionDelegate,
                         public kit::LivePlayerListener,
                         public KTRoomReactions,
                         public kit::TextFieldDelegate,
                         public ZXRollViewDelegate {
    Q_OBJECT
public:
    explicit KTPlayController(QObject* parent = nullptr);
    ~KTPlayController() override;

    // Inputs, set by the opener before presenting.
    QUrl url() const { return url_; }
    void setUrl(const QUrl& url) { url_ = url; }
    QString roomid() const { return roomid_; }
    void setRoomid(const QString& roomid) { roomid_ = roomid; }
    // "0" not followed, "1" followed, "2" a guest; read as an integer.
    QString focus() const { return focus_; }
    void setFocus(const QString& focus) { focus_ = focus; }
    QString nickname() const { return nickname_; }
    void setNickname(const QString& nickname) { nickname_ = nickname; }
    QString headimage() const { return headimage_; }
    void setHeadimage(const QString& headimage) { headimage_ = headimage; }

    // Where the room connection goes (the configured room server unless set,
    // for tests); set before the view loads.
    void setRoomServerUrl(const QUrl& url) { roomServerUrl_ = url; }

    // The room connection and its state.
    KTRoomConnection* socket() const { return socket_; }
    QJsonValue webcastid() const;
    bool wedSocketStatus() const;
    int reconnectWebSocket() const;

    // The player, made on admission; its retries so far.
    kit::LivePlayer* player() const { return player_; }
    // Admission builds the room over a few frames (the picture and the chat
    // at once, then the header, the bottom row and the gift panel); true
    // once all of it is there.
    bool isRoomBuilt() const { return roomBuilt_; }
    int reconnectCount() const { return reconnectCount_; }
    bool isPlayerRetryPending() const;

    // Views.
    kit::ImageView* huancongImageView();   // the buffering cover, built on first use
    // The cover's picture, drawn for the screen off the main thread; shared
    // with the room built while it is held (a list starts it at the tap).
    static std::shared_ptr<kit::VectorImage> prepareCover();
    bool isCoverShown() const { return huancongImageView_ != nullptr; }
    kit::ActivityIndicatorView* activityIndicatorView() const { return activityIndicatorView_; }
    kit::View* headerView() const { return headerView_; }
    kit::Label* renshuLabel();             // the audience count
    kit::Button* followButton() const { return followButton_; }
    kit::View* bottomBtnsBg();             // the bottom button row, built on first use
    kit::Button* closeButton() const { return closeButton_; }
    kit::Button* giftButton() const { return giftButton_; }
    kit::Button* chatButton() const { return chatButton_; }
    kit::Button* hongbaoButton() const { return hongbaoButton_; }

    // Chat (the room chat part holds it).
    kit::TableView* chatTableView() { return roomChat()->chatTableView(); }
    QList<KTChatModel::Ptr>& chatDataArray() { return roomChat()->chatDataArray(); }
    kit::View* LiaoTian() { return roomChat()->LiaoTian(); }
    kit::TextField* textField() { return roomChat()->textField(); }
    kit::Button* sendBtn() { return roomChat()->sendBtn(); }
    // The red-packet sheet while it is open (red packets fill it in).
    kit::View* redView() const { return redView_; }
    void setRedView(kit::View* view) { redView_ = view; }

    // Red packets: the send sheet's fields, the packet on screen, the result
    // and receivers cards.
    kit::TextField* redMoneyTextField() const { return redMoneyTextField_; }
    kit::TextField* redCountTextField() const { return redCountTextField_; }
    kit::Label* moneyLabel() const { return moneyLabel_; }
    // (the packet and its cards are the room's red-packet part)
    kit::View* showRedBg() { return roomRedPackets()->container(); }
    kit::Button* robButton() { return roomRedPackets()->grabButton(); }
    kit::Button* Guanbi() { return roomRedPackets()->Guanbi(); }
    QJsonObject dict1() { return roomRedPackets()->dict1(); }
    kit::ImageView* imageView() { return roomRedPackets()->imageView(); }
    kit::ImageView* imageView2() { return roomRedPackets()->imageView2(); }
    kit::TableView* tableview2() { return roomRedPackets()->tableview2(); }
    QJsonObject dictionary2() { return roomRedPackets()->dictionary2(); }
    const QList<KTDetail>& array2() { return roomRedPackets()->array2(); }
    int IsXianshi() { return roomRedPackets()->IsXianshi(); }

    void hongbao();
    void moneyChange(kit::TextField* field);
    void cancelRed(kit::Button* sender = nullptr);
    void fahongbao();
    void xianshiHongBao(const QJsonObject& announcement) { roomRedPackets()->xianshiHongBao(announcement); }
    void qiang(kit::Button* = nullptr) { roomRedPackets()->qiang(); }
    void tuichu() { roomRedPackets()->tuichu(); }
    void grabRefused() { roomRedPackets()->grabRefused(); } // the room refused the grab: the packet goes
    void Fail() { roomRedPackets()->Fail(); }
    void shanchu() { roomRedPackets()->shanchu(); }
    void xianshi(const QJsonObject& reply) { roomRedPackets()->xianshi(reply); }
    void yichu() { roomRedPackets()->yichu(); }
    void look(kit::Button* sender) { roomRedPackets()->look(sender); }
    void detail(const QJsonObject& reply) { roomRedPackets()->detail(reply); }
    void yichuxiangqing() { roomRedPackets()->yichuxiangqing(); }

    // Operations of the room.
    void IsZhibo();
    void setupPicture();
    void setupUI();
    void startPlayer();
    void addActivityIndicatorView();
    void setupHeaderIcon();
    void attClick(kit::Button* button);
    void login(const KTRoomMessage& message);
    void haveNoAnchor();
    void buttonPressed(kit::Button* button = nullptr); // leave the room
    void backHuanchong(kit::Button* button = nullptr);  // leave from the cover
    void tryReconnect(kit::Button* button = nullptr);
    // The player's question ("重连" or "退出"). While the room connection is
    // coming back by itself it waits: when both drop, the room's question
    // always comes first, the player's after it.
    void askAboutPlayer();
    void chat();
    void ChatMessage();
    void commentTableViewTouchInSide();
    void show();
    void aixin(const KTRoomMessage& message) override;
    bool hasLeft() const { return left_; }
    // The view that draws the room's floating hearts, once one has floated.
    LiveHeartsView* heartsView() const { return hearts_; }

    // Members that nothing calls.
    bool judgeRedStatusWithGradeid() const;
    void paoche();
    void playingAction(kit::Timer* timer);

    // The notice row added on admission.
    static QJsonObject noticeRow();

    // KTRoomConnectionDelegate
    void roomConnectionDidReceiveMessage(KTRoomConnection* connection, const KTRoomMessage& message) override;
    void roomConnectionAudienceDidChange(KTRoomConnection* connection, const QString& person) override;
    void roomConnectionShouldShowReconnectAlert(KTRoomConnection* connection, const KTRoomAlert& alert) override;
    void roomConnectionShouldLeave(KTRoomConnection* connection) override;
    void roomConnectionDidDisconnect(KTRoomConnection* connection, const QString& error) override;
    void roomConnectionDidConnect(KTRoomConnection* connection) override;

    // kit::LivePlayerListener
    void livePlayerStatusChanged(kit::LivePlayer* player, kit::LivePlayerStatus status) override;
    void livePlayerStoppedWithError(kit::LivePlayer* player, const kit::LivePlayerError& error) override;

    // kit::TextFieldDelegate
    bool textFieldShouldChangeCharacters(kit::TextField* field, int start, int length,
                                         const QString& replacement) override;

    static QColor followBlue() { return ColorExtensions::themeColor(); }

    // ---- The gift panel (the room's gift-panel part holds it), sending and
    // receiving gifts.
    // The panel getter: builds the panel on first use, then on every use
    // shows the balance controls to a full user (and asks for the balance
    // again) or hides them.
    kit::View* giftBg() { return roomGiftPanel()->giftBg(); }
    bool isGiftPanelOpen() { return roomGiftPanel()->isOpen(); }
    void gift() { roomGiftPanel()->gift(); } // opens the panel
    kit::View* frist() { return roomGiftPanel()->frist(); }
    kit::View* second() { return roomGiftPanel()->second(); }
    kit::View* giftPage(int firstTag, int count) { return roomGiftPanel()->giftPage(firstTag, count); }
    kit::Button* songchu() { return roomGiftPanel()->songchu(); }
    ZXRollView* rollViewColor() { return roomGiftPanel()->rollViewColor(); }
    KTParentsButton* appview() { return roomGiftPanel()->appview(); }
    KTParentsButton* selectedButton() { return roomGiftPanel()->selectedButton(); }
    kit::Button* money() { return roomGiftPanel()->money(); }
    kit::ImageView* diamoImageView() { return roomGiftPanel()->diamoImageView(); }
    kit::Label* moreLabel() { return roomGiftPanel()->moreLabel(); }
    QString chargeDiamo() { return roomGiftPanel()->chargeDiamo(); }
    QString balance() { return roomGiftPanel()->balance(); }
    kit::ImageView* cachesImageView();
    void fashionButtonPressed(KTParentsButton* button) { roomGiftPanel()->fashionButtonPressed(button); }
    void fashionButtonPressed1(KTParentsButton* button) { roomGiftPanel()->fashionButtonPressed1(button); }
    void songchusongchu() { roomGiftPanel()->songchusongchu(); }
    void sendGift() { roomGiftPanel()->sendGift(); }
    void loadMoneyCount() { roomGiftPanel()->loadMoneyCount(); }
    void chongzhiClick(kit::Button* = nullptr) { roomGiftPanel()->chongzhiClick(); }
    void buyDiamo(const QString& price, const QString& diamo) { roomGiftPanel()->buyDiamo(price, diamo); }
    void cancelClick() { roomGiftPanel()->cancelClick(); }
    void YouKe(const QJsonObject& message) { roomGiftPanel()->YouKe(message); }
    void zhuanshiEnough(const QJsonObject& message) { roomGiftPanel()->zhuanshiEnough(message); }
    // The room's gift-panel part, built on first use.
    KTRoomGiftPanel* roomGiftPanel();
    void receiveLiwu(const QJsonObject& message) override;
    // The room's gift part (banners and cars), built on first use; the
    // banner feed `paresents` and the car drive `starAnimtion` are
    // KTRoomReactions'.
    KTRoomGifts* roomGifts() override;

    // ZXRollViewDelegate (the panel serves its own pager)
    long numberOfItemsInRollView(ZXRollView* rollView) override
    {
        return roomGiftPanel()->numberOfItemsInRollView(rollView);
    }
    void rollViewSetViewForRollViewAtIndex(ZXRollView* rollView, kit::View* container, long index) override
    {
        roomGiftPanel()->rollViewSetViewForRollViewAtIndex(rollView, container, index);
    }
    void rollViewDidTapItemAtIndex(ZXRollView* rollView, long index) override
    {
        roomGiftPanel()->rollViewDidTapItemAtIndex(rollView, index);
    }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // KTRoomReactions
    KTRoomChat* roomChat() override;
    KTRoomRedPackets* roomRedPackets() override;

private:
    void addChatRow(const QJsonObject& dict) { roomChat()->addChatRow(dict); }
    void removeCover();
    void endPlayerRetries();
    void keyboardChanged(const kit::KeyboardChange& change);
    void showAlert(kit::AlertController* alert);
    // Runs the steps one a frame, in order, while the room is not being left.
    void buildInFrames(std::vector<std::function<void()>> steps);

    // Inputs.
    QUrl url_;
    QString roomid_;
    QString focus_;
    QString nickname_;
    QString headimage_;
    QUrl roomServerUrl_;

    KTRoomConnection* socket_ = nullptr;
    kit::LivePlayer* player_ = nullptr;
    int reconnectCount_ = 0;
    bool playerQuestionWaits_ = false;
    QPointer<kit::Timer> playerRetry_;
    bool left_ = false;
    bool ended_ = false;
    bool roomBuilt_ = false;
    int keyboardObserver_ = 0;

    QPointer<kit::ActivityIndicatorView> activityIndicatorView_;
    QPointer<kit::ImageView> huancongImageView_;
    QPointer<kit::View> headerView_;
    kit::Owned<kit::Label> renshuLabel_;
    QPointer<kit::Button> followButton_;
    QPointer<kit::View> bottomBtnsBg_;
    QPointer<kit::Button> closeButton_, giftButton_, chatButton_, hongbaoButton_;

    // The room's parts.
    KTRoomChat* chat_ = nullptr;
    KTRoomRedPackets* redPackets_ = nullptr;
    KTRoomGifts* gifts_ = nullptr;
    QPointer<LiveHeartsView> hearts_;
    QPointer<kit::View> redView_;

    // Gift panel.
    KTRoomGiftPanel* giftPanel_ = nullptr;
    QPointer<kit::ImageView> cachesImageView_;

    // Red packets.
    QPointer<kit::TextField> redMoneyTextField_, redCountTextField_;
    QPointer<kit::Label> moneyLabel_;

    // The car with the turning wheel that nothing starts.
    QPointer<kit::Timer> timer_;
    QPointer<kit::View> animtionView_;
    QPointer<kit::ImageView> imgView_wheel_;
    QPointer<kit::ImageView> imgView_car_;
};
