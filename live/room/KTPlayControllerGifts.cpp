// The viewer screen's gift panel (its part) and its showing of the gifts
// the room receives.

#include "live/room/KTPlayController.h"

#include "common/account/KTAccountTool.h"
#include "live/gifts/KTRoomGiftPanel.h"
#include "live/gifts/KTRoomGifts.h"
#include "platform/ui/graphics/Screen.h"

KTRoomGiftPanel* KTPlayController::roomGiftPanel()
{
    if (!giftPanel_) {
        KTRoomGiftPanel::Hooks hooks;
        hooks.chatList = [this] { return chatTableView(); };
        hooks.bottomRow = [this] { return bottomBtnsBg(); };
        hooks.send = [this](const KTGift& g) {
            if (socket_)
                socket_->sendGifts(roomid_, g.giftid, g.giftprice, g.giftname);
        };
        hooks.showAlert = [this](kit::AlertController* alert) { showAlert(alert); };
        giftPanel_ = new KTRoomGiftPanel(this, std::move(hooks), this);
    }
    return giftPanel_;
}

kit::ImageView* KTPlayController::cachesImageView()
{
    if (!cachesImageView_) {
        const QSizeF screen = kit::Screen::mainSize();
        auto* v = new kit::ImageView(kit::Image::named(QStringLiteral("caches")));
        v->setFrame(QRectF(0, 0, screen.width(), screen.height()));
        view()->insertSubview(v, 90);
        cachesImageView_ = v;
    }
    return cachesImageView_;
}

// ---- receiving -----------------------------------------------------------------------

void KTPlayController::receiveLiwu(const QJsonObject& m)
{
    const KTRoomGifts::Received gift = KTRoomGifts::read(m);
    if (gift.kind == KTRoomGifts::Received::Kind::NotCounted)
        return;

    // A gift under the viewer's own nickname may be a namesake's: the
    // balance it carries is not taken; the server is asked for ours.
    const auto account = KTAccountTool::account();
    if (account && gift.nickname == account->nickname && roomGiftPanel()->money())
        loadMoneyCount();

    roomGifts()->show(gift, m);
}

KTRoomGifts* KTPlayController::roomGifts()
{
    if (!gifts_)
        gifts_ = new KTRoomGifts(view(), this);
    return gifts_;
}
