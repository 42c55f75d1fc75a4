// Red packets on the viewer's screen: the send sheet with its checks, the
// packet the room announces, the grab, the missed picture, the result card
// and the card of receivers. The room server decides who gets what; the
// screen only asks and shows.

#include "live/KTPlayController.h"

#include "common/HUDHelper.h"
#include "live/KTDetailTableViewCell.h"
#include "live/KTRoomRedPackets.h"
#include "platform/core/Json.h"
#include "platform/core/Timer.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ImageViewLoading.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QUrl>
#include <cmath>

namespace {

// The leading number of a text, as typed numbers are read: "12.5" is 12.5,
// "12abc" is 12, a text without a leading number is 0.
double doubleOf(const QString& text)
{
    // Optional leading spaces and sign, then digits with an optional fraction or a bare fraction,
    // then an optional exponent; so " -3.5e2x" reads as -350 and "abc" has no match.
    static const QRegularExpression leading(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    const auto m = leading.match(text);
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    // The match is trimmed because the pattern takes in the leading spaces.
    const double v = m.captured(0).trimmed().toDouble(&ok);
    // A failed parse or a non-finite value both come back as 0.
    return ok && std::isfinite(v) ? v : 0;
}

qint64 integerOf(const QString& text) { return kit::Json::intValue(QJsonValue(text)); }

// Every view this file takes down goes through KTRoomRedPackets::discard, which lets it go only
// after the current event, so a button may remove itself from inside its own tap.
void discard(kit::View* view) { KTRoomRedPackets::discard(view); }

// A rounded white caption for the sheet's fixed words; clipping makes the 5-point corner radius
// show on its background.
kit::Label* sheetLabel(const QString& text, const QRectF& frame)
{
    auto* l = new kit::Label(text);
    l->setFrame(frame);
    l->setTextAlignment(Qt::AlignHCenter);
    l->setBackgroundColor(Qt::white);
    l->setTextColor(Qt::black);
    l->setCornerRadius(5);
    l->setClipsToBounds(true);
    return l;
}

// A right-aligned, borderless field on a number pad, placed between the white captions on either
// side.
kit::TextField* sheetField(const QRectF& frame, const QString& placeholder)
{
    auto* f = new kit::TextField(frame);
    f->setTextAlignment(Qt::AlignRight);
    f->setPlaceholder(placeholder);
    f->setBorderStyle(kit::TextField::BorderStyle::None);
    f->setKeyboardType(kit::TextField::KeyboardType::NumberPad);
    f->setBackgroundColor(Qt::white);
    return f;
}

} // namespace

// ---- the room's answers ----------------------------------------------------------

bool KTPlayController::redPacketMessage(const KTRoomMessage& message)
{
    // True for every red-packet reaction so the caller stops there; any other reaction comes back
    // false for the caller to handle.
    switch (message.reaction) {
    case KTRoomReaction::RedPacketAnnounced:
        // One packet at a time: a packet announced while another is shown is dropped.
        if (IsXianshi_ == 0) {
            IsXianshi_ = 1;
            xianshiHongBao(message.body);
        }
        return true;
    // The opened reply is not shown at once; xianshi waits a second before the card appears.
    case KTRoomReaction::RedPacketOpened:
        xianshi(message.body);
        return true;
    case KTRoomReaction::RedPacketMissed:
        Fail();
        return true;
    case KTRoomReaction::RedPacketGrabRefused:
        grabRefused();
        HUDHelper::showError(message.text);
        return true;
    // The receivers card is built first, then its rows are replaced from "redinfo" and reloaded,
    // since the card's table asks for array2_.
    case KTRoomReaction::RedPacketReceivers:
        detail(message.body);
        array2_ = KTDetail::listFromJson(message.body.value(QStringLiteral("redinfo")).toArray());
        if (tableview2_)
            tableview2_->reloadData();
        return true;
    default:
        return false;
    }
}

// ---- the send sheet ------------------------------------------------------------------

void KTPlayController::hongbao()
{
    // Focus "2" marks a guest, who is told to log in and gets no sheet.
    if (integerOf(focus()) == 2) {
        HUDHelper::showError(QStringLiteral("请先登录！"));
        return;
    }
    // A second tap replaces the open sheet rather than stacking another.
    discard(redView_);
    redView_ = nullptr;

    const double w = kit::Screen::mainSize().width(), h = kit::Screen::mainSize().height();
    // r is one row's height: the lower half less 60, split into five. On a 667-high screen r =
    // (333.5 - 60) / 5 = 54.7, so the rows start at 60, 124.7, 189.4 and 254.1 inside the sheet,
    // and the confirm button ends at 308.8.
    const double r = (h / 2 - 60) / 5;

    // The sheet fills the lower half of the screen; redView_ keeps it so cancelRed and a second
    // tap can take it down.
    auto* sheet = new kit::View(QRectF(0, h / 2, w, h / 2));
    sheet->setBackgroundColor(QColor(230, 230, 230));
    view()->addSubview(sheet);
    redView_ = sheet;

    auto* title = new kit::Label(QStringLiteral("发红包"));
    title->setFont(kit::Font::bold(20));
    title->setTextColor(Qt::black);
    title->setTextAlignment(Qt::AlignHCenter);
    title->setFrame(QRectF(50, 0, w - 100, 50));
    sheet->addSubview(title);

    auto* cancel = new kit::Button(kit::Button::Type::Custom);
    cancel->setImage(kit::Image::named(QStringLiteral("anchor_redbtn_cancel")));
    cancel->setContentEdgeInsets(QMarginsF(12.5, 12.5, 12.5, 12.5));
    cancel->setFrame(QRectF(w - 50, 0, 50, 50));
    cancel->addAction(this, kit::Control::TouchUpInside,
                      [this](kit::Control* c) { cancelRed(qobject_cast<kit::Button*>(c)); });
    sheet->addSubview(cancel);

    sheet->addSubview(sheetLabel(QStringLiteral("金额"), QRectF(15, 60, 50, r)));
    sheet->addSubview(sheetLabel(QStringLiteral("钻"), QRectF(w - 65, 60, 50, r)));
    sheet->addSubview(sheetLabel(QStringLiteral("人数"), QRectF(15, 70 + r, 50, r)));
    sheet->addSubview(sheetLabel(QStringLiteral("个"), QRectF(w - 65, 70 + r, 50, r)));

    // Only the amount field reports edits, echoing them into moneyLabel_; the count field has no
    // action.
    auto* money = sheetField(QRectF(60, 60, w - 120, r), QStringLiteral("填写钻石个数"));
    money->addAction(this, kit::Control::EditingChanged,
                     [this](kit::Control* c) { moneyChange(qobject_cast<kit::TextField*>(c)); });
    sheet->addSubview(money);
    redMoneyTextField_ = money;

    auto* count = sheetField(QRectF(60, 70 + r, w - 120, r), QStringLiteral("最多15人"));
    sheet->addSubview(count);
    redCountTextField_ = count;

    auto* echo = new kit::Label;
    echo->setTextAlignment(Qt::AlignHCenter);
    echo->setFrame(QRectF(10, 80 + 2 * r, w - 20, r));
    sheet->addSubview(echo);
    moneyLabel_ = echo;

    auto* confirm = new kit::Button(kit::Button::Type::Custom);
    confirm->setFrame(QRectF(10, 90 + 3 * r, w - 20, r));
    confirm->setCornerRadius(5);
    confirm->setClipsToBounds(true);
    confirm->setTitle(QStringLiteral("确认发红包"));
    confirm->setBackgroundColor(Qt::red);
    confirm->addAction(this, kit::Control::TouchUpInside, [this](kit::Control*) { fahongbao(); });
    sheet->addSubview(confirm);
}

void KTPlayController::moneyChange(kit::TextField*)
{
    if (moneyLabel_ && redMoneyTextField_)
        moneyLabel_->setText(QStringLiteral("¥ %1").arg(redMoneyTextField_->text()));
}

void KTPlayController::cancelRed(kit::Button*)
{
    // Clearing redView_ lets the next hongbao start from nothing.
    discard(redView_);
    redView_ = nullptr;
}

void KTPlayController::fahongbao()
{
    if (!redMoneyTextField_ || !redCountTextField_)
        return;
    // The checks below use the parsed numbers, but the raw texts are what the socket is given.
    const QString amount = redMoneyTextField_->text();
    const QString num = redCountTextField_->text();
    const double a = doubleOf(amount);
    const qint64 n = integerOf(num);
    // The amount must be 1 to 500 diamonds: "0.5", "600" and a text with no number all stop here.
    if (a > 500 || a < 1) {
        HUDHelper::showError(QStringLiteral("土豪请确认红包钻石数哦"));
        return;
    }
    // Between 1 and 15 receivers.
    if (n < 1 || n > 15) {
        HUDHelper::showError(QStringLiteral("土豪请确认收红包人数哦"));
        return;
    }
    // Each receiver must get at least one diamond on average: 10 diamonds for 15 people gives 0.67
    // and is refused, while 15 for 15 passes.
    if (a / double(n) < 1) {
        HUDHelper::showError(QStringLiteral("土豪您的红包太小啦，都要被风吹走啦"));
        return;
    }
    // A packet that could not go out (the connection is down, or the room's
    // broadcast is not known yet) leaves the sheet open to send again.
    if (!socket() || hasLeft() || !socket()->sendRedPacket(amount, num))
        return;
    cancelRed();
}

// ---- the packet on screen ------------------------------------------------------------

void KTPlayController::xianshiHongBao(const QJsonObject& announcement)
{
    // The announcement is kept: its "result" value is the id that the grab and the receivers
    // request later send to the room.
    IsXianshi_ = 1;
    dict1_ = announcement;
    // The grab callback reads robButton_ when tapped, so it sees the button as it is at that
    // moment.
    const auto p = KTRoomRedPackets::packet(
        view(), this, [this] { qiang(robButton_); }, [this] { tuichu(); });
    showRedBg_ = p.container;
    robButton_ = p.grab;
    Guanbi_ = p.close;
}

void KTPlayController::tuichu()
{
    // Clearing the flag reopens the slot, so the next announcement is shown.
    IsXianshi_ = 0;
    discard(robButton_);
    robButton_ = nullptr;
    discard(showRedBg_);
    showRedBg_ = nullptr;
}

void KTPlayController::qiang(kit::Button*)
{
    // One grab per packet: the turned button takes no second tap.
    if (!robButton_ || !robButton_->isEnabled())
        return;
    // A grab goes out only over a live socket in a room not yet left; the packet id is the
    // announcement's "result", read as text.
    const bool sent =
        socket() && !hasLeft() && socket()->getRedPacket(kit::Json::text(dict1_.value(QStringLiteral("result"))));
    if (!sent) {
        // Nothing will answer: the packet goes rather than stay turned.
        tuichu();
        return;
    }
    // The button is disabled before it turns, so a tap during the half-turn stops at the guard
    // above. The close button goes, so the packet cannot be dismissed while the answer is pending.
    robButton_->setEnabled(false);
    discard(Guanbi_);
    Guanbi_ = nullptr;
    KTRoomRedPackets::turn(robButton_);
}

void KTPlayController::grabRefused()
{
    // Only a packet waiting for its grab's answer goes; a card shown for
    // an earlier packet stays.
    if (!robButton_ || robButton_->isEnabled())
        return;
    tuichu();
}

void KTPlayController::Fail()
{
    // Only the grab button goes. The container stays for the missed picture to cover, and the flag
    // stays set until that picture's tap runs shanchu.
    discard(robButton_);
    robButton_ = nullptr;
    // A null container means the packet was already taken down, so there is nothing to cover.
    if (!showRedBg_)
        return;
    KTRoomRedPackets::missedPicture(showRedBg_, this, [this] { shanchu(); });
}

void KTPlayController::shanchu()
{
    discard(showRedBg_);
    showRedBg_ = nullptr;
    // The slot reopens only once the missed picture has gone.
    IsXianshi_ = 0;
}

// ---- the result card ------------------------------------------------------------------

void KTPlayController::xianshi(const QJsonObject& reply)
{
    // The flag is raised at once, so an announcement during the one-second wait is dropped.
    IsXianshi_ = 1;
    kit::Timer::singleShot(1.0, this, [this, reply] {
        // hasLeft is checked when the timer fires, so a screen the viewer has left shows no card.
        if (!hasLeft())
            showRedPacketCard(reply);
    });
}

void KTPlayController::showRedPacketCard(const QJsonObject& reply)
{
    // The turned grab button goes here; the container stays until yichu or yichuxiangqing removes
    // it.
    discard(robButton_);
    robButton_ = nullptr;
    // One result card at a time.
    discard(imageView_);

    // The amount is the reply's "money" read as an integer; the unit's leading spaces are part of
    // the label text.
    imageView_ = KTRoomRedPackets::resultCard(
        view(), reply, QString::number(kit::Json::intValue(reply.value(QStringLiteral("money")))),
        QStringLiteral("    钻"), this, [this] { yichu(); }, [this](kit::Button* b) { look(b); });
}

void KTPlayController::yichu()
{
    // Closing the result card takes down the card and the packet's container, and reopens the
    // slot.
    IsXianshi_ = 0;
    discard(imageView_);
    imageView_ = nullptr;
    discard(showRedBg_);
    showRedBg_ = nullptr;
}

// ---- the receivers --------------------------------------------------------------------

void KTPlayController::look(kit::Button* sender)
{
    // Asked once per card.
    if (sender)
        sender->setEnabled(false);
    // The receivers request uses the same "result" id as the grab; its answer comes back as
    // RedPacketReceivers and reaches detail.
    if (socket() && !hasLeft())
        socket()->redPacketDetail(kit::Json::text(dict1_.value(QStringLiteral("result"))));
}

void KTPlayController::detail(const QJsonObject& reply)
{
    // The slot stays held while the receivers are shown.
    IsXianshi_ = 1;
    // The result card gives way to the receivers.
    discard(imageView_);
    imageView_ = nullptr;
    // Any earlier receivers card goes before the new one replaces imageView2_.
    discard(imageView2_);

    // This controller serves as data source, delegate and context; the rows come from array2_,
    // which redPacketMessage fills right after this returns.
    const auto r = KTRoomRedPackets::receiversCard(view(), reply, this, this, this, [this] { yichuxiangqing(); });
    imageView2_ = r.card;
    tableview2_ = r.table;
    dictionary2_ = reply;
}

void KTPlayController::yichuxiangqing()
{
    IsXianshi_ = 0;
    discard(imageView2_);
    imageView2_ = nullptr;
    // tableview2_ is cleared along with its card, so a later receivers message does not reload a
    // table that is being taken down.
    tableview2_ = nullptr;
    discard(imageView_);
    imageView_ = nullptr;
    // Closing the receivers takes down everything the packet left on screen.
    discard(showRedBg_);
    showRedBg_ = nullptr;
}
