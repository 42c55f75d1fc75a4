#pragma once

#include "content/home/KTPlayModel.h"

#include <QJsonValue>
#include <QList>
#include <QRectF>

namespace kit {
class CollectionView;
class CollectionViewCell;
class CollectionViewDataSource;
class CollectionViewDelegate;
struct IndexPath;
}

// The two-column grid of room tiles shared by the home tab's lists and the
// followed-rooms tab: tiles of (screen width / 2) x 180, 5 points between
// rows, white, 10 points of room under the last row. Left-column tiles
// ("CellRight") sit at even positions, right-column tiles ("Cell") at odd
// ones. Each list sets its own frame and header.
class KTRoomGrid {
public:
    static kit::CollectionView* make(const QRectF& frame, kit::CollectionViewDataSource* dataSource,
                                     kit::CollectionViewDelegate* delegate);

    // The tile cell for a position, given its room.
    static kit::CollectionViewCell* cellForItem(kit::CollectionView* grid, const kit::IndexPath& indexPath,
                                                const QList<KTPlayModel>& tiles);

    // Appends an empty filler tile when the count is odd, so the last row
    // is always full.
    static void evenOut(QList<KTPlayModel>& tiles);

    // What one list shows at most: no screen of rooms needs more, and a
    // server that sends thousands must not stall the interface mapping them.
    static constexpr int kMaxRoomsPerReply = 200;
    static constexpr int kMaxTiles = 1000;
    // The rooms of a list reply's "result", at most kMaxRoomsPerReply of them.
    static QList<KTPlayModel> roomsFromReply(const QJsonValue& reply);
    // Cuts a list down to kMaxTiles tiles.
    static void bound(QList<KTPlayModel>& tiles);
};
