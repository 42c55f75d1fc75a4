#pragma once

#include "live/KTDetail.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

namespace kit {
class Button;
class ImageView;
class TableView;
class TableViewCell;
struct IndexPath;
class TableViewDataSource;
class TableViewDelegate;
class View;
}

// The red-packet views both room screens show alike: the packet with its
// grab button and close button, the half-turn of a grab, the missed
// picture, the result card and the card of receivers. The screens keep the
// views and decide what each tap does; every action is bound to context.
class KTRoomRedPackets {
public:
    static constexpr double kCardSide = 288;

    // Takes a view off the screen and lets it go once the current event is
    // over (it may be the very button that is reporting).
    static void discard(kit::View* view);

    struct Packet {
        kit::View* container = nullptr;
        kit::Button* grab = nullptr;
        kit::Button* close = nullptr;
    };
    // The packet centred on parent: a grab button filling it, with the
    // small close button in its corner.
    static Packet packet(kit::View* parent, QObject* context, std::function<void()> grab,
                         std::function<void()> close);
    // The grab button's half-turn while the room answers.
    static void turn(kit::Button* grab);
    // The missed picture over the whole packet; a tap calls tap.
    static kit::Button* missedPicture(kit::View* container, QObject* context, std::function<void()> tap);

    // The result card centred on parent: the sender's avatar, "的红包", the
    // amount with its unit, the close button and "查看大家的手气".
    static kit::ImageView* resultCard(kit::View* parent, const QJsonObject& reply, const QString& amount,
                                      const QString& unit, QObject* context, std::function<void()> close,
                                      std::function<void(kit::Button*)> look);

    struct Receivers {
        kit::ImageView* card = nullptr;
        kit::TableView* table = nullptr;
    };
    // The receivers card centred on parent with its table served by the
    // screen.
    static Receivers receiversCard(kit::View* parent, const QJsonObject& reply, kit::TableViewDataSource* dataSource,
                                   kit::TableViewDelegate* delegate, QObject* context, std::function<void()> close);

    // A row of the receivers table.
    static kit::TableViewCell* receiverCell(const QList<KTDetail>& receivers, const kit::IndexPath& indexPath);
};
