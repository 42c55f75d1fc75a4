/*
 * Builds the shared room grid and the helpers its lists use around it. A list makes the grid once
 * and turns each reply into rooms with roomsFromReply. It keeps its tile list within limits with
 * bound and makes the count even with evenOut. It then hands each position to cellForItem, which
 * picks the cell class for that column and fills the cell from the list.
 */
#include "content/home/KTRoomGrid.h"
#include "platform/core/data/ModelMapper.h"
#include <algorithm>
#include <QJsonObject>
#include <QJsonArray>

#include "content/home/KTHomeBaseCell.h"
#include "content/home/KTHomeBaseRightCell.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/lists/FlowLayout.h"
#include "platform/ui/graphics/Screen.h"

kit::CollectionView* KTRoomGrid::make(const QRectF& frame, kit::CollectionViewDataSource* dataSource,
                                      kit::CollectionViewDelegate* delegate)
{
    const QSizeF screen = kit::Screen::mainSize();
    auto* layout = new kit::FlowLayout;
    // The tiny spacing lets two tiles fill a row exactly: on a 375-point screen each is (375 -
    // 0.01) / 2 = 187.495, and two of them plus 0.01 come to 375.
    layout->setItemSize(QSizeF((screen.width() - 0.01) / 2, 180));
    layout->setMinimumLineSpacing(5);
    layout->setMinimumInteritemSpacing(0.01);
    layout->setEstimatedItemSize(QSizeF(10, 10));
    auto* grid = new kit::CollectionView(frame, layout);
    grid->setBackgroundColor(Qt::white);
    grid->setContentInset(QMarginsF(0, 0, 0, 10));
    grid->setAlwaysBounceVertical(true);
    // These identifiers are the ones cellForItem dequeues.
    grid->registerCell("Cell", [](const QString&) { return new KTHomeBaseCell; });
    grid->registerCell("CellRight", [](const QString&) { return new KTHomeBaseRightCell; });
    grid->setDataSource(dataSource);
    grid->setDelegate(delegate);
    return grid;
}

kit::CollectionViewCell* KTRoomGrid::cellForItem(kit::CollectionView* grid, const kit::IndexPath& indexPath,
                                                 const QList<KTPlayModel>& tiles)
{
    // Even positions are the left column, odd ones the right.
    const bool left = indexPath.item() % 2 == 0;
    // Both identifiers are cast to KTHomeBaseCell. Example: item 0 uses "CellRight" and item 1
    // uses "Cell"; an index past the list leaves the reused cell with its previous room.
    auto* cell = static_cast<KTHomeBaseCell*>(grid->dequeueReusableCell(left ? "CellRight" : "Cell", indexPath));
    if (indexPath.item() < tiles.size())
        cell->setModel(tiles.at(indexPath.item()));
    return cell;
}

QList<KTPlayModel> KTRoomGrid::roomsFromReply(const QJsonValue& reply)
{
    // A reply that is not an object, or that has no "result" array, yields an empty list.
    const QJsonArray result = reply.toObject().value(QLatin1String("result")).toArray();
    QList<KTPlayModel> rooms;
    // Entries past the first 200 are never mapped.
    const int n = std::min<int>(result.size(), kMaxRoomsPerReply);
    rooms.reserve(n);
    for (int i = 0; i < n; ++i)
        rooms.append(kit::Mapper::fromJson<KTPlayModel>(result.at(i).toObject()));
    return rooms;
}

void KTRoomGrid::bound(QList<KTPlayModel>& tiles)
{
    // resize drops the tail and keeps the first 1000 tiles in order.
    if (tiles.size() > kMaxTiles)
        tiles.resize(kMaxTiles);
}

void KTRoomGrid::evenOut(QList<KTPlayModel>& tiles)
{
    // The added tile is a default KTPlayModel, whose empty webcastkeyid makes it a filler.
    // Example: 5 rooms become 6 tiles.
    if (tiles.size() % 2 == 1)
        tiles.append(KTPlayModel{});
}
