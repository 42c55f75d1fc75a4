#pragma once

#include "live/room/KTRoomConnection.h"
#include "platform/ui/lists/TableViewDataSource.h"
#include "platform/ui/lists/TableViewDelegate.h"

#include <QImage>
#include <QJsonObject>
#include <QRectF>
#include <QString>
#include <QUrl>

class KTRoomChat;
class KTRoomGifts;
class KTRoomRedPackets;

namespace kit {
class AlertController;
class Image;
class View;
class ViewController;
}

// What the host's and the viewer's room screens build alike apart from the
// chat: the header's rounded pill with the avatar, the alert the room
// connection asks for when it cannot reconnect, and showing alerts.
class KTRoomScreen {
public:
    // The header pill (width wide, 44 high, at 10,40 in parent) with the
    // round avatar at its left, loaded from avatar.
    static kit::View* headerView(kit::View* parent, double width, const QUrl& avatar);
    static QRectF headerFrame(double width) { return QRectF(10, 40, width, 44); }

    // The reconnect alert: its choices go back to the connection while it
    // is there.
    static kit::AlertController* reconnectAlert(KTRoomConnection* connection, const KTRoomAlert& alert);

    // Shows an alert (taking it) on a room screen once no other is up and
    // no transition is under way; until then it waits, held by the screen:
    // a choice the screen waits for (the room connection's reconnect, the
    // player's) is never lost. It goes with the screen if that goes first.
    static void showAlert(kit::ViewController* screen, kit::AlertController* alert);
};

// The tables of a room screen as the screen answers for them: the
// receivers table of the red packets, and the chat list for any other. The
// parts serve their own tables; these pass a screen's answers on to them.
class KTRoomTables : public kit::TableViewDataSource, public kit::TableViewDelegate {
public:
    int numberOfRows(kit::TableView* tableView, int section) override;
    kit::TableViewCell* cellForRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;
    double heightForRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;
    double estimatedHeightForRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;

protected:
    virtual KTRoomChat* roomChat() = 0;
    virtual KTRoomRedPackets* roomRedPackets() = 0;

private:
    kit::TableViewDataSource* sourceFor(kit::TableView* tableView);
    kit::TableViewDelegate* delegateFor(kit::TableView* tableView);
};

// The room messages both room screens answer alike: a chat line goes to the
// chat, a heart floats, an error message shows in the HUD, a received gift
// goes to the screen's gift handling and the red packets' messages to the
// red-packet part. The gift banner feed and the car drive are the room's
// gift part's.
class KTRoomReactions : public KTRoomTables {
public:
    virtual void aixin(const KTRoomMessage& message) = 0;
    virtual void receiveLiwu(const QJsonObject& message) = 0;
    // The room's gift part, built on first use.
    virtual KTRoomGifts* roomGifts() = 0;

    // One banner into the gift-banner queue (the fifth argument is not read).
    void paresents(const QString& text, const QString& idCard, const QImage& imageName, const kit::Image& giftImage,
                   const QString& xznum, const QJsonObject& dict);
    // The car drive with the text.
    void starAnimtion(const QString& text);

protected:
    // Answers a message the way both screens do; false for a reaction each
    // screen answers its own way (admission, the audience, the end, alerts).
    bool takeSharedReaction(const KTRoomMessage& message);
};
