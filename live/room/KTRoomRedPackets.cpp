/*
 * Shows the room's red packets on the screen's view and takes one packet at a time through
 * announcement, grab, answer, result card and receivers list. handle takes the reactions a room
 * connection decided, the buttons built here call back into this object, and grabs and detail
 * requests go out through room()'s connection. shown_ numbers the packet on screen, with 0 meaning
 * none, and unanswered_ holds, in send order, the packets whose grabs still await an answer. Every
 * close path resets IsXianshi_ and shown_, so a new announcement can show and late answers are
 * dropped.
 */
#include "live/room/KTRoomRedPackets.h"

#include "common/helpers/HUDHelper.h"
#include "live/room/KTDetailTableViewCell.h"
#include "live/room/KTRoomConnection.h"
#include "platform/core/data/Json.h"
#include "platform/core/time/Timer.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/view/Animation.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/graphics/Color.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/ImageViewLoading.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/view/View.h"

#include <QJsonArray>
#include <QUrl>
#include <memory>

namespace {

constexpr double kSide = KTRoomRedPackets::kCardSide;

// The small "关闭" button in the top right corner of a packet or card.
kit::Button* cornerCloseButton(QObject* context, std::function<void()> fn)
{
    // The button is placed at a fixed spot, 208 by 20 in its parent's coordinates, so it lands in
    // the same corner of a packet or a card only because both are kSide wide.
    auto* b = new kit::Button(kit::Button::Type::Custom);
    b->setFrame(QRectF(208, 20, 30, 30));
    b->setBackgroundColor(kit::Color::clear());
    b->setTitle(QStringLiteral("关闭"));
    b->setFont(kit::Font::system(10));
    b->addAction(context, kit::Control::TouchUpInside, [fn](kit::Control*) { fn(); });
    return b;
}

// A card of the packet's size centred on the screen's view.
kit::ImageView* card(kit::View* screenView)
{
    // The card takes its image's look, but its frame is set to kSide by kSide, so every card lines
    // up with the packet it replaces.
    auto* v = new kit::ImageView(kit::Image::named(QStringLiteral("chaihongbao")));
    v->setFrame(QRectF(0, 0, kSide, kSide));
    v->setCenter(screenView->bounds().center());
    v->setBackgroundColor(kit::Color::clear());
    v->setUserInteractionEnabled(true);
    screenView->addSubview(v);
    return v;
}

kit::ImageView* avatar(const QRectF& frame, const QJsonValue& url)
{
    auto* v = new kit::ImageView;
    v->setFrame(frame);
    // A corner radius of half the width, with clipping on, cuts the square frame to a circle.
    v->setCornerRadius(frame.width() / 2);
    v->setClipsToBounds(true);
    kit::ImageViewLoading::setImage(v, QUrl(kit::Json::text(url)));
    return v;
}

struct Packet {
    kit::View* container = nullptr;
    kit::Button* grab = nullptr;
    kit::Button* close = nullptr;
};

Packet packet(kit::View* parent, QObject* context, std::function<void()> grab, std::function<void()> close)
{
    Packet p;
    auto* container = new kit::View(QRectF(0, 0, kSide, kSide));
    container->setBackgroundColor(kit::Color::clear());
    container->setCenter(parent->bounds().center());
    parent->addSubview(container);
    p.container = container;

    // The grab button fills the whole container, so a tap anywhere on the packet is a grab.
    auto* rob = new kit::Button(kit::Button::Type::Custom);
    rob->setFrame(container->bounds());
    rob->setBackgroundImage(kit::Image::named(QStringLiteral("qianghongbao")));
    rob->addAction(context, kit::Control::TouchUpInside, [grab](kit::Control*) { grab(); });
    container->addSubview(rob);
    p.grab = rob;

    // The close button is put on the grab button rather than the container, so discarding grab_
    // also removes it.
    p.close = cornerCloseButton(context, std::move(close));
    rob->addSubview(p.close);
    return p;
}

void turn(kit::Button* rob)
{
    if (rob)
        kit::Animation::animate(1.0, [rob] { rob->setTransform(QTransform().rotate(180, Qt::YAxis)); }, {}, rob);
}

kit::Button* missedPicture(kit::View* container, QObject* context, std::function<void()> tap)
{
    auto* missed = new kit::Button(kit::Button::Type::Custom);
    missed->setFrame(container->bounds());
    // The missed picture covers the container where the grab button was, and tapping it is the
    // only way to dismiss it.
    missed->setBackgroundImage(kit::Image::named(QStringLiteral("qiangbudao")));
    missed->addAction(context, kit::Control::TouchUpInside, [tap](kit::Control*) { tap(); });
    container->addSubview(missed);
    return missed;
}

kit::ImageView* resultCard(kit::View* parent, const QJsonObject& reply, const QString& amountText,
                                             const QString& unitText, QObject* context, std::function<void()> close,
                                             std::function<void(kit::Button*)> look)
{
    kit::ImageView* c = card(parent);
    const double cw = c->frame().width(), ch = c->frame().height();

    const QJsonObject sender = reply.value(QStringLiteral("fhb")).toObject();
    c->addSubview(avatar(QRectF(114, 50, 60, 60), sender.value(QStringLiteral("headimg"))));

    auto* whose = new kit::Label(QStringLiteral("的红包"));
    whose->setFont(kit::Font::system(15));
    whose->setTextColor(Qt::black);
    whose->setTextAlignment(Qt::AlignHCenter);
    whose->setBackgroundColor(kit::Color::clear());
    whose->setFrame(QRectF(0, 120, cw, 30));
    c->addSubview(whose);

    c->addSubview(cornerCloseButton(context, std::move(close)));

    auto* amount = new kit::Label(amountText);
    amount->setFont(kit::Font::bold(40));
    amount->setTextColor(Qt::black);
    amount->setTextAlignment(Qt::AlignRight);
    amount->setBackgroundColor(kit::Color::clear());
    // The label is sized to its text first so its width is known before it is centred. For
    // example, an amount 60 wide starts 30 left of the card's centre, and the unit label below
    // starts right after it, 30 right of the centre.
    amount->sizeToFit();
    const double aw = amount->frame().width();
    amount->setFrame(QRectF(cw / 2 - aw / 2, ch - 100, aw, 50));
    c->addSubview(amount);

    auto* unit = new kit::Label(unitText);
    unit->setFont(kit::Font::system(12));
    unit->setTextColor(kit::Color::gray());
    unit->setTextAlignment(Qt::AlignLeft);
    unit->setBackgroundColor(kit::Color::clear());
    unit->setFrame(QRectF(amount->frame().x() + aw, ch - 100, cw - aw, 50));
    c->addSubview(unit);

    auto* others = new kit::Button(kit::Button::Type::Custom);
    others->setTitle(QStringLiteral("查看大家的手气"));
    others->setTitleColor(kit::Color::gray());
    others->setFont(kit::Font::system(10));
    others->setFrame(QRectF(10, ch - 25, cw - 20, 20));
    others->addAction(context, kit::Control::TouchUpInside,
                      [look](kit::Control* b) { look(qobject_cast<kit::Button*>(b)); });
    c->addSubview(others);
    return c;
}

struct Receivers {
    kit::ImageView* card = nullptr;
    kit::TableView* table = nullptr;
};

Receivers receiversCard(kit::View* parent, const QJsonObject& reply,
                        kit::TableViewDataSource* dataSource, kit::TableViewDelegate* delegate,
                        QObject* context, std::function<void()> close)
{
    Receivers r;
    kit::ImageView* c = card(parent);
    r.card = c;
    const double cw = c->frame().width(), ch = c->frame().height();

    const QJsonArray heads = reply.value(QStringLiteral("fhbheadimg")).toArray();
    // The sender's head is the last entry of "fhbheadimg", read from its "headimage" key. An empty
    // array gives an undefined value for the avatar.
    const QJsonValue senderHead = heads.isEmpty() ? QJsonValue() : heads.last().toObject().value(QStringLiteral("headimage"));
    c->addSubview(avatar(QRectF(114, 30, 60, 60), senderHead));

    auto* table = new kit::TableView(QRectF(30, 100, cw - 60, ch - 120), kit::TableView::Style::Plain);
    table->setBackgroundColor(Qt::white);
    table->setShowsSeparators(false);
    table->setAllowsSelection(false);
    table->setDataSource(dataSource);
    table->setDelegate(delegate);
    c->addSubview(table);
    r.table = table;

    c->addSubview(cornerCloseButton(context, std::move(close)));
    return r;
}

} // namespace

void KTRoomRedPackets::discard(kit::View* view)
{
    if (!view)
        return;
    // A field of the packet that was being typed in puts the keyboard away
    // with it (the keyboard would otherwise stay over the room's buttons).
    kit::TextField::endEditing(view);
    // The view is detached at once so it stops showing, while deleteLater defers its deletion
    // until control returns to the event loop.
    view->removeFromSuperview();
    view->deleteLater();
}


KTRoomRedPackets::KTRoomRedPackets(kit::View* screenView, const Style& style, QObject* parent)
    : QObject(parent)
    , screenView_(screenView)
    , style_(style)
{
}

KTRoomRedPackets::~KTRoomRedPackets()
{
    // The table is a subview of the screen's view, not of this object, so it can outlive this
    // object. Unhooking it keeps it from calling back into a destroyed data source and delegate.
    if (tableview2_) {
        tableview2_->setDataSource(nullptr);
        tableview2_->setDelegate(nullptr);
    }
}

bool KTRoomRedPackets::handle(const KTRoomMessage& message)
{
    switch (message.reaction) {
    case KTRoomReaction::RedPacketAnnounced:
        // One packet at a time: a packet announced while another is shown is dropped.
        if (IsXianshi_ == 0) {
            IsXianshi_ = 1;
            xianshiHongBao(message.body);
        }
        return true;
    case KTRoomReaction::RedPacketOpened:
    case KTRoomReaction::RedPacketMissed:
    case KTRoomReaction::RedPacketGrabRefused:
        grabAnswered(message);
        return true;
    case KTRoomReaction::RedPacketReceivers:
        // detail builds the new table before array2_ is replaced, so the list is filled by the
        // reloadData below. Answering true marks a red packet reaction as taken, and the default
        // case answers false for every other reaction.
        detail(message.body);
        array2_ = KTDetail::listFromJson(message.body.value(QStringLiteral("redinfo")).toArray());
        if (tableview2_)
            tableview2_->reloadData();
        return true;
    default:
        return false;
    }
}

quint64 KTRoomRedPackets::packetAnswered()
{
    // An answer to no grab of ours (the room may send one unasked) is taken
    // as one for the packet on screen.
    if (unanswered_.isEmpty())
        return shown_;
    // Grabs are answered in the order they were sent. For example, packet 1 is grabbed, times out,
    // is closed, and packet 2 is grabbed, leaving [1, 2]. The answer for 1 then takes 1, which is
    // no longer shown_ (2), and returns 0, so it is ignored. The next answer takes 2 and applies.
    const quint64 packet = unanswered_.takeFirst();
    return packet == shown_ ? packet : 0;
}

void KTRoomRedPackets::grabAnswered(const KTRoomMessage& message)
{
    const quint64 packet = packetAnswered();
    // A late answer for a packet that has gone, or one more answer for a
    // packet already won, leaves the screen as it is.
    if (packet == 0 || won_)
        return;
    switch (message.reaction) {
    case KTRoomReaction::RedPacketOpened:
        xianshi(message.body);
        break;
    case KTRoomReaction::RedPacketMissed:
        Fail();
        break;
    case KTRoomReaction::RedPacketGrabRefused:
        grabRefused();
        HUDHelper::showError(message.text);
        break;
    default:
        break;
    }
}

// ---- the packet on screen ------------------------------------------------------------

void KTRoomRedPackets::xianshiHongBao(const QJsonObject& announcement)
{
    if (!screenView_)
        return;
    IsXianshi_ = 1;
    // Numbers start at 1, so 0 can always mean that no packet is on screen. Each new packet gets a
    // number that no earlier one had.
    shown_ = ++lastShown_;
    won_ = false;
    dict1_ = announcement;
    const Packet p = packet(
        screenView_, this, [this] { qiang(); }, [this] { tuichu(); });
    container_ = p.container;
    grab_ = p.grab;
    Guanbi_ = p.close;
}

void KTRoomRedPackets::tuichu()
{
    stopGrabWait();
    IsXianshi_ = 0;
    shown_ = 0;
    discard(grab_);
    grab_ = nullptr;
    discard(container_);
    container_ = nullptr;
}

void KTRoomRedPackets::qiang()
{
    // One grab per packet: the turned button takes no second tap, and a
    // packet already won takes no further grab.
    if (!grab_ || !grab_->isEnabled() || won_)
        return;
    KTRoomConnection* connection = room();
    // The grab carries the packet id, which is the "result" of the announcement kept in dict1_.
    if (!connection || !connection->getRedPacket(kit::Json::text(dict1_.value(QStringLiteral("result"))))) {
        // Nothing will answer: the packet goes rather than stay turned.
        tuichu();
        return;
    }
    // The entry is added only after the grab went out, so each entry stands for a request that can
    // be answered. A retry after a timeout adds the same packet again.
    unanswered_.append(shown_);
    grab_->setEnabled(false);
    // The close button is taken away while the grab waits, so the packet cannot be closed under a
    // pending answer. grabUnanswered puts the button back.
    discard(Guanbi_);
    Guanbi_ = nullptr;
    turn(grab_);
    stopGrabWait();
    // If no answer comes within kGrabAnswerWait, the packet turns back for another try. Its entry
    // stays in unanswered_, so a late answer is still matched in order.
    grabWait_ = kit::Timer::singleShot(kGrabAnswerWait, this, [this] {
        grabUnanswered();
        HUDHelper::showError(QStringLiteral("网络不给力，请稍后再抢"));
    });
}

bool KTRoomRedPackets::isGrabPending() const { return grabWait_ && grabWait_->isValid(); }

void KTRoomRedPackets::stopGrabWait()
{
    if (grabWait_)
        grabWait_->invalidate();
    grabWait_ = nullptr;
}

void KTRoomRedPackets::connectionDropped()
{
    // Nothing sent on the connection that dropped will be answered.
    unanswered_.clear();
    // The wait timer is stopped and the packet restored now, rather than when the timer would have
    // run out.
    if (isGrabPending())
        grabUnanswered();
}

void KTRoomRedPackets::grabUnanswered()
{
    stopGrabWait();
    if (!grab_)
        return;
    // Turned back, closable and ready for another try.
    grab_->setTransform(QTransform());
    grab_->setEnabled(true);
    if (!Guanbi_) {
        Guanbi_ = cornerCloseButton(this, [this] { tuichu(); });
        grab_->addSubview(Guanbi_);
    }
}

void KTRoomRedPackets::grabRefused()
{
    // Only a packet waiting for its grab's answer goes; a card shown for
    // an earlier packet stays.
    if (!grab_ || grab_->isEnabled())
        return;
    tuichu();
}

void KTRoomRedPackets::Fail()
{
    stopGrabWait();
    // The grab button goes together with its close button. The container stays to hold the missed
    // picture.
    discard(grab_);
    grab_ = nullptr;
    if (container_)
        missedPicture(container_, this, [this] { shanchu(); });
}

void KTRoomRedPackets::shanchu()
{
    discard(container_);
    container_ = nullptr;
    IsXianshi_ = 0;
    shown_ = 0;
}

// ---- the result card ------------------------------------------------------------------

void KTRoomRedPackets::xianshi(const QJsonObject& reply)
{
    stopGrabWait();
    IsXianshi_ = 1;
    won_ = true;
    // The card shows only while its packet is still the one on screen.
    kit::Timer::singleShot(1.0, this, [this, reply, packet = shown_] {
        if (room() && shown_ == packet)
            showResultCard(reply);
    });
}

void KTRoomRedPackets::showResultCard(const QJsonObject& reply)
{
    if (!screenView_)
        return;
    // In the normal flow the grab button has already been removed, since it was turned and
    // disabled.
    discard(grab_);
    grab_ = nullptr;
    // One result card at a time.
    discard(imageView_);
    // The amount text is empty when the style gives no formatter. Otherwise, the formatter reads
    // the reply's "money".
    const QString amount = style_.amountText ? style_.amountText(reply.value(QStringLiteral("money"))) : QString();
    // Closing the card closes its own packet, never one shown after it.
    auto own = std::make_shared<QPointer<kit::ImageView>>();
    imageView_ = resultCard(
        screenView_, reply, amount, style_.unit, this,
        [this, own, packet = shown_] {
            if (shown_ == packet && imageView_.data() == own->data())
                yichu();
            else
                discard(*own);
        },
        [this](kit::Button* b) { look(b); });
    *own = imageView_;
}

void KTRoomRedPackets::yichu()
{
    IsXianshi_ = 0;
    shown_ = 0;
    discard(imageView_);
    imageView_ = nullptr;
    discard(container_);
    container_ = nullptr;
}

// ---- the receivers --------------------------------------------------------------------

void KTRoomRedPackets::look(kit::Button* sender)
{
    // With lookOnce, a second tap cannot ask for the same list again.
    if (style_.lookOnce && sender)
        sender->setEnabled(false);
    if (KTRoomConnection* connection = room())
        connection->redPacketDetail(kit::Json::text(dict1_.value(QStringLiteral("result"))));
}

void KTRoomRedPackets::detail(const QJsonObject& reply)
{
    if (!screenView_)
        return;
    IsXianshi_ = 1;
    // The result card gives way to the receivers.
    discard(imageView_);
    imageView_ = nullptr;
    discard(imageView2_);
    // This object serves as both the table's data source and delegate, reading array2_.
    const Receivers r = receiversCard(screenView_, reply, this, this, this, [this] { yichuxiangqing(); });
    imageView2_ = r.card;
    tableview2_ = r.table;
    dictionary2_ = reply;
}

void KTRoomRedPackets::yichuxiangqing()
{
    IsXianshi_ = 0;
    shown_ = 0;
    discard(imageView2_);
    imageView2_ = nullptr;
    // Clearing tableview2_ here keeps handle and the destructor from touching a table that is
    // being deleted.
    tableview2_ = nullptr;
    discard(imageView_);
    imageView_ = nullptr;
    discard(container_);
    container_ = nullptr;
}

int KTRoomRedPackets::numberOfRows(kit::TableView*, int) { return int(array2_.size()); }

kit::TableViewCell* KTRoomRedPackets::cellForRow(kit::TableView*, const kit::IndexPath& indexPath)
{
    auto* cell = new KTDetailTableViewCell;
    // A row outside array2_ still gets a cell, just with no detail set.
    if (indexPath.row >= 0 && indexPath.row < array2_.size())
        cell->setDetail(array2_.at(indexPath.row));
    return cell;
}

double KTRoomRedPackets::heightForRow(kit::TableView*, const kit::IndexPath&) { return 44; }

// The estimate differs from the fixed 44-point row height, and it is only used by the table before
// the real height is asked for.
double KTRoomRedPackets::estimatedHeightForRow(kit::TableView*, const kit::IndexPath&) { return 100; }
