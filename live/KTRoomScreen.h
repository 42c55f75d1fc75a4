#pragma once

#include "live/KTRoomConnection.h"

#include <QUrl>

namespace kit {
class AlertController;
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

    // The reconnect alert: its choices go back to the connection while it
    // is there.
    static kit::AlertController* reconnectAlert(KTRoomConnection* connection, const KTRoomAlert& alert);

    // Presents an alert the screen held until it settled; the presenter owns
    // it from then on. An alert that cannot be shown yet (another one is up)
    // waits, held by the screen, until that one has gone: a choice the screen
    // waits for (the room connection's reconnect, the player's) is never lost.
    // One that has gone already is skipped.
    static void presentHeldAlert(kit::ViewController* screen, kit::AlertController* alert);
};
