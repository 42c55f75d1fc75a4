/*
 * Runs the screen on which a viewer watches one live room. Loading the view puts up a buffering
 * cover and opens a viewer connection to the room, and that connection's delegate callbacks drive
 * everything after. On admission the screen makes the player, puts the picture and chat up at
 * once, and lays the header, bottom buttons and gift panel over the picture one per frame. Player
 * errors go through two timed retries, then a question whose timing is shared with the
 * connection's own reconnect alert through `playerQuestionWaits_`. The flags `left_` and `ended_`
 * are checked by every late callback, so nothing restarts once the viewer has left or the host has
 * ended.
 */
#include "live/room/KTPlayController.h"

#include "common/net/AppConfig.h"
#include "common/helpers/HUDHelper.h"
#include "common/net/JXHTTPTool.h"
#include "common/account/KTAccountTool.h"
#include "live/room/KTChatCell.h"
#include "live/room/KTDetailTableViewCell.h"
#include "live/room/KTRoomScreen.h"
#include "platform/core/time/Guard.h"
#include "platform/core/time/FrameClock.h"
#include "platform/core/data/Json.h"
#include "platform/core/time/Timer.h"
#include "platform/media/engine/AudioSession.h"
#include "platform/media/player/LivePlayer.h"
#include "platform/media/player/LivePlayerView.h"
#include "platform/services/Analytics.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/view/Animation.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/graphics/Color.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/view/IdleTimer.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/ImageViewLoading.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/view/TapGestureRecognizer.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/graphics/VectorImage.h"
#include "platform/ui/view/View.h"

#include <QMouseEvent>
#include <cmath>

namespace {

// viewWillAppear and viewWillDisappear both pass this name, so each page view that begins is ended
// under the same name.
const char* const kPageName = "KTPlayController";
// The header pill once the follow button has gone.
constexpr double kNarrowHeader = 128;

// Sizes come from the main screen, not the view, so every frame below is laid out for the full
// screen.
double screenWidth() { return kit::Screen::mainSize().width(); }
double screenHeight() { return kit::Screen::mainSize().height(); }

// A text read as an integer, as the room's texts are: leading digits, else 0.
qint64 integerOf(const QString& text) { return kit::Json::intValue(QJsonValue(text)); }

} // namespace

// Nothing is built here: the view's parts come in viewDidLoad and on admission.
KTPlayController::KTPlayController(QObject* parent)
    : kit::ViewController(parent)
{
}

KTPlayController::~KTPlayController()
{
    // The views go after this body; a text field that still has the keyboard
    // lowers it as it goes, and that must no longer reach this screen.
    kit::Keyboard::shared()->removeAll(this);
    // Nothing of the room outlives the screen.
    endPlayerRetries();
    // When `left_` is set, buttonPressed has already switched the idle timer back on; otherwise a
    // made player means startPlayer switched it off, so it is restored here.
    if (player_) {
        player_->stop();
        if (!left_)
            kit::IdleTimer::setDisabled(false);
    }
    if (socket_)
        socket_->close();
    // The panel lets go of the views nothing took while the screen's view is
    // still whole.
    delete giftPanel_;
    giftPanel_ = nullptr;
}

// These forward to the connection and give null, false and 0 before viewDidLoad has made it.
QJsonValue KTPlayController::webcastid() const { return socket_ ? socket_->webcastid() : QJsonValue(); }
bool KTPlayController::wedSocketStatus() const { return socket_ && socket_->wedSocketStatus(); }
int KTPlayController::reconnectWebSocket() const { return socket_ ? socket_->reconnectWebSocket() : 0; }
bool KTPlayController::isPlayerRetryPending() const { return playerRetry_ != nullptr; }

// A fixed row in the chat rows' shape (a nickname and a content key), added once on admission.
QJsonObject KTPlayController::noticeRow()
{
    return QJsonObject{
        {"nickname", QStringLiteral("管理员：")},
        {"content", QStringLiteral("市场有风险，投资须谨慎；主播观点不代表Veltora立场。")},
    };
}

// ---- opening -------------------------------------------------------------------

void KTPlayController::viewDidLoad()
{
    view()->setBackgroundColor(Qt::black);
    // It paints every pixel it covers (black under the picture), so what
    // lies below it is not drawn again while it slides in over the list.
    view()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Presses on the screen's own view reach eventFilter, which closes the input, the red sheet
    // and the gift panel.
    view()->installEventFilter(this);
    // Built at once so the cover shows before the room server has answered.
    huancongImageView();

    // An unset or invalid override falls back to the configured room server.
    const QUrl server = roomServerUrl_.isValid() ? roomServerUrl_ : KTRoomConnection::roomServerUrl();
    // `socket_` stays null until here, which is why every use below checks it first.
    socket_ = new KTRoomConnection(KTRoomRole::Viewer, KTAccountTool::token(), roomid_, server, this);
    socket_->setDelegate(this);
    // Answers arrive in roomConnectionDidReceiveMessage.
    socket_->connectToRoom();
}

void KTPlayController::viewWillAppear(bool)
{
    kit::Analytics::beginPageView(QString::fromLatin1(kPageName));
}

void KTPlayController::viewWillDisappear(bool)
{
    kit::Analytics::endPageView(QString::fromLatin1(kPageName));
}

// Built once and cached in a QPointer; removeCover clears it, and after that a call would build a
// new cover.
kit::ImageView* KTPlayController::huancongImageView()
{
    if (huancongImageView_)
        return huancongImageView_;
    const double w = screenWidth(), h = screenHeight();
    // Drawn for the screen it covers off the main thread (the room's black
    // until then), and kept only while a cover shows it.
    auto* cover = new kit::ImageView;
    cover->setImage(prepareCover());
    cover->setFrame(QRectF(0, 0, w, h));
    cover->setUserInteractionEnabled(true);
    // Index 0 puts it below everything else; it is removed on admission before the picture also
    // goes in at index 0.
    view()->insertSubview(cover, 0);

    auto* label = new kit::Label(QStringLiteral("正在缓冲中..."));
    label->setFont(kit::Font::system(16));
    label->setTextColor(Qt::white);
    label->setTextAlignment(Qt::AlignHCenter);
    label->sizeToFit();
    label->setCenter(view()->bounds().center());
    cover->addSubview(label);

    auto* close = new kit::Button(kit::Button::Type::Custom);
    // Right-aligned with a 20-point margin; on a 375-point-wide screen the button spans x 315 to
    // 355.
    close->setFrame(QRectF(w - 60, 20, 40, 40));
    close->setImage(kit::Image::named(QStringLiteral("anchor_cancel_anchor")));
    close->addAction(this, kit::Control::TouchUpInside,
                     [this](kit::Control* c) { backHuanchong(qobject_cast<kit::Button*>(c)); });
    cover->addSubview(close);

    huancongImageView_ = cover;
    return cover;
}

std::shared_ptr<kit::VectorImage> KTPlayController::prepareCover()
{
    return kit::VectorImage::named(QStringLiteral("huancong"), QSizeF(screenWidth(), screenHeight()));
}

// Safe to call repeatedly: the pointer is cleared before removal, so a second call finds nothing
// and returns at once.
void KTPlayController::removeCover()
{
    if (!huancongImageView_)
        return;
    kit::ImageView* cover = huancongImageView_;
    huancongImageView_ = nullptr;
    cover->removeFromSuperview();
    // Later: the cover's own button may be the one asking.
    cover->deleteLater();
}

// Leaving from the cover, before any admission; `left_` makes a second tap a no-op. It does not
// stop a player or touch the idle timer.
void KTPlayController::backHuanchong(kit::Button*)
{
    if (left_)
        return;
    left_ = true;
    removeCover();
    endPlayerRetries();
    if (socket_)
        socket_->close();
    // Dismissal is deferred through afterTransition, not done inside the button's own action.
    afterTransition([this] { dismissViewController(true); });
}

// ---- admission and the player ----------------------------------------------------

void KTPlayController::roomConnectionDidReceiveMessage(KTRoomConnection*, const KTRoomMessage& message)
{
    // Messages that every room screen handles the same way are taken by takeSharedReaction; only
    // the rest reach the switch.
    if (left_ || takeSharedReaction(message))
        return;
    switch (message.reaction) {
    // Only admission makes the player; Audience just updates the audience count.
    case KTRoomReaction::Admitted:
        IsZhibo();
        login(message);
        addChatRow(noticeRow());
        break;
    case KTRoomReaction::Audience:
        login(message);
        break;
    case KTRoomReaction::NoAnchor:
        haveNoAnchor();
        break;
    case KTRoomReaction::BroadcastEnded: {
        // The connection is already closed; the player pauses on its last
        // picture and retries no more.
        ended_ = true;
        endPlayerRetries();
        if (player_)
            player_->pause();
        auto* alert = new kit::AlertController(QStringLiteral("温馨提示"), QStringLiteral("当前直播已经结束"),
                                               kit::AlertController::Style::Alert);
        alert->addAction(QStringLiteral("退出"), kit::AlertAction::Style::Cancel,
                         kit::guard(this, [this](kit::AlertAction*) { buttonPressed(); }));
        showAlert(alert);
        break;
    }
    case KTRoomReaction::Alert: {
        // Gift alerts with codes 0 and 3 go to the gift panel; any other alert is shown as a plain
        // alert with the message's text.
        if (message.type == QLatin1String("gifts") && message.code == 0) {
            YouKe(message.body);
            break;
        }
        if (message.type == QLatin1String("gifts") && message.code == 3) {
            zhuanshiEnough(message.body);
            break;
        }
        auto* alert = new kit::AlertController(KTRoomMessage::alertTitle(), message.text,
                                               kit::AlertController::Style::Alert);
        alert->addAction(KTRoomMessage::alertAction(), kit::AlertAction::Style::Cancel);
        showAlert(alert);
        break;
    }
    default:
        break;
    }
}

void KTPlayController::roomConnectionAudienceDidChange(KTRoomConnection*, const QString& person)
{
    renshuLabel()->setText(person);
}

void KTPlayController::roomConnectionShouldShowReconnectAlert(KTRoomConnection* connection, const KTRoomAlert& alert)
{
    if (left_)
        return;
    showAlert(KTRoomScreen::reconnectAlert(connection, alert));
    // Asked after the room's alert is shown, so the player's question, if one was waiting, comes
    // second.
    askAboutPlayer(); // behind the room's question, if it was waiting
}

void KTPlayController::roomConnectionShouldLeave(KTRoomConnection*) { buttonPressed(); }

// A question held back while the connection was reconnecting is asked once it is back.
void KTPlayController::roomConnectionDidConnect(KTRoomConnection*) { askAboutPlayer(); }

void KTPlayController::roomConnectionDidDisconnect(KTRoomConnection*, const QString&)
{
    // A grab waiting for its answer will not get one on this connection.
    if (redPackets_)
        redPackets_->connectionDropped();
}

void KTPlayController::login(const KTRoomMessage& message)
{
    // Messages without a "person" key leave the count as it is.
    if (message.body.contains(QStringLiteral("person")))
        renshuLabel()->setText(message.personText());
}

// Runs on each Admitted message. It removes the cover first and resets the player's retry count.
void KTPlayController::IsZhibo()
{
    removeCover();
    reconnectCount_ = 0;

    kit::AudioSession::sharedInstance()->setCategory(kit::AudioSession::Category::Playback);

    kit::LivePlayerOptions options;
    // The player's options are set here: a 10-second packet timeout and playback that continues in
    // the background.
    options.packetTimeout = 10.0;
    options.playInBackground = true;
    // Uses `url_` as set by the opener; the player reports back through the listener methods
    // below.
    player_ = new kit::LivePlayer(url_, options, this);
    player_->setListener(this);

    // The picture and the chat first: the stream starts at once. The rest of
    // the room is laid over the picture one part a frame, so that opening a
    // room never holds the interface for more than a frame.
    setupPicture();
    startPlayer();

    chatTableView();
    // The observer id is kept; the destructor removes every keyboard observer registered for this
    // screen.
    keyboardObserver_ = kit::Keyboard::shared()->observe(this, [this](const kit::KeyboardChange& change) {
        keyboardChanged(change);
    });

    // With three steps, the header comes one frame later, the bottom row the frame after, and the
    // gift panel plus `roomBuilt_` on the third.
    buildInFrames({
        [this] { setupHeaderIcon(); },
        [this] { setupUI(); },
        [this] {
            giftBg();
            // The spinner stays above everything the room lays over the picture.
            if (activityIndicatorView_)
                view()->bringSubviewToFront(activityIndicatorView_);
            roomBuilt_ = true;
        },
    });
}

// Each frame runs the first step, drops it and schedules the rest. Leaving stops the chain, so the
// remaining steps are dropped and `roomBuilt_` stays false.
void KTPlayController::buildInFrames(std::vector<std::function<void()>> steps)
{
    if (steps.empty())
        return;
    kit::FrameClock::nextFrame(this, [this, steps = std::move(steps)]() mutable {
        // A room being left builds no more of itself.
        if (left_)
            return;
        steps.front()();
        steps.erase(steps.begin());
        buildInFrames(std::move(steps));
    });
}

void KTPlayController::setupPicture()
{
    // Skipped while the player is in error; setupUI calls it again, so the picture can still be
    // attached once the room is built.
    if (!player_ || player_->status() == kit::LivePlayerStatus::Error)
        return;
    kit::LivePlayerView* picture = player_->view();
    // A picture that already has a parent is left alone, so repeated calls add nothing.
    if (!picture->parentWidget()) {
        picture->setContentMode(kit::LivePlayerView::ContentMode::AspectFit);
        picture->setResizesWithParent(true);
        picture->setGeometry(view()->rect());
        // The picture lies below everything else of the room.
        view()->insertSubview(picture, 0);
        picture->show();
    }
}

void KTPlayController::setupUI()
{
    // The buttons come whatever the player has met by now: a failed first
    // play retries, and the room must still be closable.
    if (!player_)
        return;
    setupPicture();

    const double w = screenWidth();
    kit::View* row = bottomBtnsBg();
    // Buttons are placed in the bottom row's coordinates, so their y of 0 is the row's top.
    auto makeButton = [row](const QRectF& frame) {
        auto* b = new kit::Button(kit::Button::Type::Custom);
        b->setFrame(frame);
        row->addSubview(b);
        return b;
    };

    // On a 375-point-wide screen: close at x 315, gift at 167.5, chat at 20, red packet at 247.5.
    closeButton_ = makeButton(QRectF(w - 60, 0, 40, 40));
    closeButton_->setImage(kit::Image::named(QStringLiteral("anchor_cancel_anchor")));
    closeButton_->addAction(this, kit::Control::TouchUpInside,
                            [this](kit::Control* c) { buttonPressed(qobject_cast<kit::Button*>(c)); });

    giftButton_ = makeButton(QRectF(w / 2 - 20, 0, 40, 40));
    giftButton_->setBackgroundImage(kit::Image::named(QStringLiteral("gift")));
    giftButton_->addAction(this, kit::Control::TouchUpInside, [this](kit::Control*) { gift(); });

    chatButton_ = makeButton(QRectF(20, 0, 40, 40));
    chatButton_->setBackgroundImage(kit::Image::named(QStringLiteral("anchor_msg")));
    chatButton_->addAction(this, kit::Control::TouchUpInside, [this](kit::Control*) { chat(); });

    hongbaoButton_ = makeButton(QRectF(w / 2 + 60, 0, 40, 40));
    hongbaoButton_->setBackgroundImage(kit::Image::named(QStringLiteral("hongbao1")));
    hongbaoButton_->addAction(this, kit::Control::TouchUpInside, [this](kit::Control*) { hongbao(); });
}

kit::View* KTPlayController::bottomBtnsBg()
{
    if (!bottomBtnsBg_) {
        // A 40-point strip along the bottom edge; commentTableViewTouchInSide moves it back to
        // this same top.
        auto* row = new kit::View(QRectF(0, screenHeight() - 40, screenWidth(), 40));
        row->setBackgroundColor(kit::Color::clear());
        view()->addSubview(row);
        bottomBtnsBg_ = row;
    }
    return bottomBtnsBg_;
}

void KTPlayController::startPlayer()
{
    addActivityIndicatorView();
    // The screen stays lit while playing; leaving and the retry question switch the idle timer
    // back on.
    kit::IdleTimer::setDisabled(true);
    if (player_)
        player_->play();
}

void KTPlayController::addActivityIndicatorView()
{
    if (activityIndicatorView_)
        return;
    auto* spinner = new kit::ActivityIndicatorView(kit::ActivityIndicatorView::Style::WhiteLarge);
    spinner->sizeToFit();
    spinner->setCenter(view()->bounds().center());
    // The high index puts the spinner above the views present now; the last build step brings it
    // to the front again.
    view()->insertSubview(spinner, 1000);
    activityIndicatorView_ = spinner;
}

void KTPlayController::livePlayerStatusChanged(kit::LivePlayer* player, kit::LivePlayerStatus status)
{
    // Reports from a player other than the current one are ignored.
    if (player != player_)
        return;
    // Any status from the player removes the cover; Caching spins the spinner and any other status
    // stops it.
    removeCover();
    if (!activityIndicatorView_)
        return;
    if (status == kit::LivePlayerStatus::Caching)
        activityIndicatorView_->startAnimating();
    else
        activityIndicatorView_->stopAnimating();
}

void KTPlayController::livePlayerStoppedWithError(kit::LivePlayer* player, const kit::LivePlayerError&)
{
    // After leaving or the host's end, a late error starts nothing.
    if (player != player_ || left_ || ended_)
        return;
    if (activityIndicatorView_)
        activityIndicatorView_->stopAnimating();
    tryReconnect();
}

// The first error waits 2^1 × 0.5 = 1 s before playing again, the second 2^2 × 0.5 = 2 s, and the
// third asks the viewer. `reconnectCount_` is only reset in IsZhibo, so the two retries count over
// the whole visit.
void KTPlayController::tryReconnect(kit::Button*)
{
    if (left_ || ended_ || !player_)
        return;
    if (reconnectCount_ > 1) {
        kit::IdleTimer::setDisabled(false);
        // While the connection is reconnecting, the question waits; the reconnect alert or
        // roomConnectionDidConnect asks it.
        playerQuestionWaits_ = true;
        if (!socket_ || !socket_->isReconnecting())
            askAboutPlayer();
        return;
    }
    reconnectCount_ += 1;
    const double delay = std::pow(2.0, reconnectCount_) * 0.5;
    endPlayerRetries();
    // The callback clears the pointer first, so isPlayerRetryPending is false once it has fired;
    // it checks the flags again because time has passed.
    playerRetry_ = kit::Timer::singleShot(delay, this, [this] {
        playerRetry_ = nullptr;
        if (!left_ && !ended_ && player_)
            player_->play();
    });
}

void KTPlayController::askAboutPlayer()
{
    // The flag is consumed, so each failure asks only once.
    if (!playerQuestionWaits_ || left_ || ended_)
        return;
    playerQuestionWaits_ = false;
    auto* alert = new kit::AlertController(QStringLiteral("提示"), QStringLiteral("当前网络状态不好，请检查网络设置"),
                                           kit::AlertController::Style::Alert);
    alert->addAction(QStringLiteral("退出"), kit::AlertAction::Style::Cancel,
                     kit::guard(this, [this](kit::AlertAction*) { buttonPressed(); }));
    // Playing again leaves `reconnectCount_` at 2, so a further error goes straight back to this
    // question.
    alert->addAction(QStringLiteral("重连"), kit::AlertAction::Style::Default,
                     kit::guard(this, [this](kit::AlertAction*) {
                         if (!left_ && !ended_ && player_)
                             player_->play();
                     }));
    showAlert(alert);
}

void KTPlayController::endPlayerRetries()
{
    // The timer is invalidated before its later deletion, so it cannot fire in between.
    if (playerRetry_) {
        playerRetry_->invalidate();
        playerRetry_->deleteLater();
        playerRetry_ = nullptr;
    }
}

// ---- header and following ----------------------------------------------------------

kit::Label* KTPlayController::renshuLabel()
{
    // Created on first use, so counts that arrive before the header is built are kept and shown
    // once setupHeaderIcon adds the label.
    if (!renshuLabel_) {
        auto* label = new kit::Label;
        label->setFrame(QRectF(44, 22, 70, 20));
        label->setTextColor(Qt::white);
        label->setTextAlignment(Qt::AlignHCenter);
        // Kept by the screen until the header takes it.
        renshuLabel_.reset(label);
    }
    return renshuLabel_;
}

void KTPlayController::setupHeaderIcon()
{
    // 168 points wide; with the 40-point follow button gone (it spans x 118 to 158), the header
    // shrinks to 128.
    kit::View* header = KTRoomScreen::headerView(view(), 168, QUrl(headimage_));
    headerView_ = header;

    auto* name = new kit::Label(nickname_);
    name->setFrame(QRectF(44, 2, 70, 20));
    name->setFont(kit::Font::system(16));
    name->setTextColor(Qt::white);
    name->setTextAlignment(Qt::AlignHCenter);
    header->addSubview(name);
    header->addSubview(renshuLabel());

    auto* follow = new kit::Button(kit::Button::Type::Custom);
    follow->setFrame(QRectF(118, 10, 40, 24));
    follow->setCornerRadius(12);
    follow->setClipsToBounds(true);
    follow->setTitle(QStringLiteral("关注"));
    follow->setFont(kit::Font::system(13));
    follow->setTitleColor(Qt::white);
    follow->setBackgroundColor(followBlue());
    header->addSubview(follow);
    followButton_ = follow;

    // Follow states "0" and "2" get the action; "1" hides the button and narrows the header; any
    // other value leaves a visible button with no action.
    switch (integerOf(focus_)) {
    case 0:
    case 2:
        follow->addAction(this, kit::Control::TouchUpInside,
                          [this](kit::Control* c) { attClick(qobject_cast<kit::Button*>(c)); });
        break;
    case 1:
        follow->setViewHidden(true);
        header->setFrame(KTRoomScreen::headerFrame(kNarrowHeader));
        break;
    default:
        break;
    }
}

void KTPlayController::attClick(kit::Button*)
{
    // Guests (state "2") only see an error.
    if (integerOf(focus_) == 2) {
        HUDHelper::showError(QStringLiteral("请先登录！"));
        return;
    }
    QVariantMap params{{"accesstoken", KTAccountTool::token()}, {"roomid", roomid_}};
    // Only a reply code of 200 counts as followed; any other code or an HTTP error shows the
    // failure message.
    JXHTTPTool::GET(
        AppConfig::apiBaseUrl() + QStringLiteral("Api/Focus/addUserRooms"), params, {},
        [this](const QJsonValue& reply) {
            if (JXHTTPTool::replyCode(reply) == 200) {
                if (followButton_)
                    followButton_->setViewHidden(true);
                if (headerView_)
                    headerView_->setFrame(KTRoomScreen::headerFrame(kNarrowHeader));
            } else {
                HUDHelper::showError(QStringLiteral("关注失败"));
            }
        },
        [](const kit::HttpError&) { HUDHelper::showError(QStringLiteral("关注失败")); }, this);
}

// ---- alerts that end a visit, leaving --------------------------------------------------

void KTPlayController::showAlert(kit::AlertController* alert) { KTRoomScreen::showAlert(this, alert); }

void KTPlayController::haveNoAnchor()
{
    auto* alert = new kit::AlertController(QStringLiteral("温馨提示"),
                                           QStringLiteral("亲！当前房间还没有开播，请返回观看其他房间直播。"),
                                           kit::AlertController::Style::Alert);
    // buttonPressed has already removed the cover, so the removeCover call after it finds nothing.
    alert->addAction(QStringLiteral("返回"), kit::AlertAction::Style::Cancel, kit::guard(this, [this](kit::AlertAction*) {
        buttonPressed();
        removeCover();
    }));
    showAlert(alert);
}

// The one full way out: `left_` makes repeats no-ops, and the connection, retries and player all
// stop before dismissal.
void KTPlayController::buttonPressed(kit::Button*)
{
    if (left_)
        return;
    left_ = true;
    if (socket_)
        socket_->close();
    removeCover();
    endPlayerRetries();
    if (player_)
        player_->stop();
    // The room switched the idle timer off for playing; away from it the
    // screen may dim again.
    kit::IdleTimer::setDisabled(false);
    afterTransition([this] { dismissViewController(true); });
}

// ---- chat ---------------------------------------------------------------------------------

KTRoomChat* KTPlayController::roomChat()
{
    if (!chat_) {
        KTRoomChat::Style style;
        // The input bar sits over the bottom 40-point row.
        style.inputTop = screenHeight() - 40;
        style.sendColor = kit::Color::gray();
        style.typingColor = followBlue();
        style.hideClosedBar = true;
        chat_ = new KTRoomChat(view(), style, this);
        chat_->setTapHandler([this] { commentTableViewTouchInSide(); });
        // Returns false when there is no connection, so the line stays in the field.
        chat_->setSender([this](const QString& line) { return socket_ && socket_->sendChat(line); });
    }
    return chat_;
}

KTRoomRedPackets* KTPlayController::roomRedPackets()
{
    if (!redPackets_) {
        KTRoomRedPackets::Style style;
        // Amounts are shown as whole numbers.
        style.amountText = [](const QJsonValue& money) { return QString::number(kit::Json::intValue(money)); };
        style.unit = QStringLiteral("    钻");
        style.lookOnce = true;
        redPackets_ = new KTRoomRedPackets(view(), style, this);
        // Once the screen is left, the red packets get no connection and send nothing.
        redPackets_->setConnection([this]() -> KTRoomConnection* { return left_ ? nullptr : socket_; });
    }
    return redPackets_;
}

void KTPlayController::chat()
{
    if (integerOf(focus_) == 2) {
        HUDHelper::showError(QStringLiteral("请先登录！"));
        return;
    }
    roomChat()->openInputBar(this);
}

bool KTPlayController::textFieldShouldChangeCharacters(kit::TextField* field, int start, int length,
                                                       const QString& replacement)
{
    QString text = field ? field->text() : QString();
    // Out-of-range edits are clamped first: with text "abc", start 5 and length 2 become 3 and 0
    // (an append); start 1 and length 9 become 1 and 2.
    start = std::clamp(start, 0, int(text.size()));
    length = std::clamp(length, 0, int(text.size()) - start);
    text.replace(start, length, replacement);
    // The chat part sees the text as it will be after the edit; the edit itself is always allowed.
    roomChat()->textWillChange(field, text);
    return true;
}

void KTPlayController::ChatMessage()
{
    // A line that could not go out (the connection is down) stays in the
    // field to be sent again.
    roomChat()->ChatMessage();
}

void KTPlayController::keyboardChanged(const kit::KeyboardChange& change)
{
    // The chat's input bar follows the keyboard first; only otherwise does the red sheet move.
    if (roomChat()->followKeyboard(change))
        return;
    switch (change.kind) {
    case kit::KeyboardChange::WillChangeFrame: {
        if (!redView_)
            break;
        const double viewHeight = view()->frame().height();
        const double sheetHeight = redView_->frame().height();
        QRectF f = redView_->frame();
        // The sheet sits on the keyboard's top edge, or at the view's bottom when the keyboard
        // ends below the view. With view 667, sheet 300 and keyboard top 400, the sheet top is
        // 100; a hidden keyboard gives 367.
        f.moveTop(change.endFrame.y() > viewHeight ? viewHeight - sheetHeight : change.endFrame.y() - sheetHeight);
        kit::View* sheet = redView_;
        kit::Animation::animate(change.duration, [sheet, f] { sheet->setFrame(f); });
        break;
    }
    default:
        break;
    }
}

bool KTPlayController::eventFilter(QObject* watched, QEvent* event)
{
    // The event type first: the view sends events while it is being
    // destroyed, when it can no longer be read as a view.
    if (event->type() == QEvent::MouseButtonPress && isViewLoaded() && watched == view()) {
        // A touch that reached the screen itself.
        kit::TextField::endEditing(view());
        if (redView_) {
            kit::View* sheet = redView_;
            redView_ = nullptr;
            sheet->removeFromSuperview();
            sheet->deleteLater();
        }
        commentTableViewTouchInSide();
        // Returning false lets the press go on to the view as usual.
        return false;
    }
    return kit::ViewController::eventFilter(watched, event);
}

// Closes the red sheet, input bar and gift panel, shows the chat list again and puts the bottom
// row back. Each call also sends a heart through show().
void KTPlayController::commentTableViewTouchInSide()
{
    if (redView_) {
        kit::View* sheet = redView_;
        redView_ = nullptr;
        sheet->removeFromSuperview();
        sheet->deleteLater();
    }
    show();
    if (isViewLoaded())
        kit::TextField::endEditing(view());
    roomChat()->closeInputBar();
    kit::TableView* table = chatTableView();
    kit::Animation::animate(0.5, [table] { table->setViewHidden(false); }, {}, this);
    // Builds the gift panel if it was not built yet.
    roomGiftPanel()->close();
    kit::View* row = bottomBtnsBg();
    QRectF f = row->frame();
    f.moveTop(screenHeight() - 40);
    row->setFrame(f);
}

// ---- hearts --------------------------------------------------------------------------------

void KTPlayController::show()
{
    // A heart goes out only while connected and not leaving.
    if (socket_ && !left_)
        socket_->sendHeart();
}

void KTPlayController::aixin(const KTRoomMessage&)
{
    // Made on the first heart the room receives.
    if (!hearts_)
        hearts_ = new LiveHeartsView(view());
    hearts_->floatHeart();
}

// ---- members that nothing calls ------------------------------------------------------------

bool KTPlayController::judgeRedStatusWithGradeid() const
{
    const auto account = KTAccountTool::account();
    // No account, or a grade of 4 or below, gives false.
    return account && integerOf(account->gradeid) > 4;
}

void KTPlayController::paoche()
{
    // Starts just off the left edge (x −150).
    auto* car = new kit::View(QRectF(-150, 50, 150, 76.142136));
    view()->addSubview(car);
    animtionView_ = car;
    auto* wheel = new kit::ImageView(kit::Image::named(QStringLiteral("wheel")));
    wheel->setFrame(QRectF(4.5, 15.228427, 14, 24));
    car->addSubview(wheel);
    imgView_wheel_ = wheel;
    // Fires every 0.1 s and keeps running until the timer is stopped or deleted.
    timer_ = kit::Timer::repeating(0.1, this, [this] { playingAction(timer_); });
    auto* body = new kit::ImageView(kit::Image::named(QStringLiteral("paoche")));
    body->setFrame(QRectF(0, 0, 150, 76.142136));
    car->addSubview(body);
    imgView_car_ = body;
}

void KTPlayController::playingAction(kit::Timer*)
{
    // Each tick adds half a turn, so the wheel flips ten times a second.
    if (imgView_wheel_)
        imgView_wheel_->setTransform(imgView_wheel_->transform().rotateRadians(M_PI));
}
