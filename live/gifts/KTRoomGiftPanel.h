#pragma once

#include "common/banners/ZXRollView.h"
#include "live/gifts/KTGiftCatalogue.h"
#include "live/gifts/KTParentsButton.h"
#include "platform/core/system/Owned.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/View.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

namespace kit {
class AlertController;
class TableView;
class ViewController;
}

// The viewer's gift panel: the drawer that slides up from the bottom of the
// room with two pages of gifts, the diamond balance and the way to the
// wallet, and the send button; sending the chosen gift and the room's
// refusals of a gift. It is a child of the viewer's screen and serves its
// own pager; the screen tells it what to hide and move while it is open and
// how a gift goes out.
class KTRoomGiftPanel : public QObject, public ZXRollViewDelegate {
    Q_OBJECT
public:
    struct Hooks {
        std::function<kit::TableView*()> chatList;  // hidden while open; reloaded after a purchase
        std::function<kit::View*()> bottomRow;      // moved off the screen while open
        std::function<void(const KTGift&)> send;    // sends one gift to the room
        std::function<void(kit::AlertController*)> showAlert;
    };

    // The panel goes into the screen's view; the wallet is presented by it.
    KTRoomGiftPanel(kit::ViewController* screen, Hooks hooks, QObject* parent);
    ~KTRoomGiftPanel() override;

    // The panel: built on first use, then on every use shows the balance
    // controls to a full user (and asks for the balance again) or hides them.
    kit::View* giftBg();
    bool isOpen() const { return open_; }
    void gift();        // opens the panel
    void close();       // slides it away; the send button is disabled
    kit::View* frist();
    kit::View* second();
    kit::View* giftPage(int firstTag, int count);
    kit::Button* songchu();
    ZXRollView* rollViewColor();
    KTParentsButton* appview() const { return appview_; }
    KTParentsButton* selectedButton() const { return selectedButton_; }
    kit::Button* money() const { return money_; }
    kit::ImageView* diamoImageView() const { return diamoImageView_; }
    kit::Label* moreLabel() const { return moreLabel_; }
    QString chargeDiamo() const { return chargeDiamo_; }
    QString balance() const { return balance_; }

    void fashionButtonPressed(KTParentsButton* button);
    void fashionButtonPressed1(KTParentsButton* button);
    void songchusongchu();
    void sendGift();
    void loadMoneyCount();
    void chongzhiClick();
    void buyDiamo(const QString& price, const QString& diamo);
    void cancelClick();
    // The room's refusals of a gift: a guest, too few diamonds.
    void YouKe(const QJsonObject& message);
    void zhuanshiEnough(const QJsonObject& message);

    // ZXRollViewDelegate
    long numberOfItemsInRollView(ZXRollView* rollView) override;
    void rollViewSetViewForRollViewAtIndex(ZXRollView* rollView, kit::View* container, long index) override;
    void rollViewDidTapItemAtIndex(ZXRollView* rollView, long index) override;

private:
    void build();
    void placeBalanceControls(double gap);
    // A refusal of the room's, in an alert with one way back.
    void showRefusal(const QString& text);
    kit::View* screenView() const;

    QPointer<kit::ViewController> screen_;
    Hooks hooks_;
    QPointer<kit::View> giftBg_;
    // Held until the panel or the pager takes them; the pages live as long
    // as the panel (the pager lets go of them on every reload).
    kit::Owned<ZXRollView> rollViewColor_;
    kit::Owned<kit::View> frist_, second_;
    kit::Owned<kit::Button> songchu_;
    QPointer<KTParentsButton> appview_;
    QPointer<KTParentsButton> selectedButton_;
    QPointer<KTParentsButton> selectedButton1_;
    QPointer<kit::Button> money_;
    QPointer<kit::ImageView> diamoImageView_;
    QPointer<kit::Label> moreLabel_;
    QPointer<kit::Label> chargeLabel_;
    QPointer<kit::View> buyBgView_;
    QString chargeDiamo_;
    QString balance_;
    // Balance requests asked and the newest one shown: replies may come back
    // out of order, and an older one never overwrites a newer balance.
    quint64 balanceAsked_ = 0;
    quint64 balanceShown_ = 0;
    double lineHeight_ = 34; // of the balance line: the empty balance button's height
    bool open_ = false;
};
