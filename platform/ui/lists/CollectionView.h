#pragma once

#include "platform/ui/lists/CollectionViewCell.h"
#include "platform/ui/lists/CollectionViewDelegate.h"
#include "platform/ui/lists/FlowLayout.h"
#include "platform/ui/view/ScrollView.h"
#include "platform/ui/view/WeakDelegate.h"

#include <QHash>
#include <QMap>
#include <QPointer>
#include <functional>
#include <optional>

namespace kit {

// Items in a grid laid out by a flow layout, with cells made by the data
// source and reused as items scroll out of sight. Taps select items.
class CollectionView : public ScrollView {
    Q_OBJECT
public:
    enum class ScrollPosition { None, Start, Center, End };
    using CellFactory = std::function<CollectionViewCell*(const QString& identifier)>;

    // The collection view takes the layout over.
    explicit CollectionView(const QRectF& frame, FlowLayout* layout, QWidget* parent = nullptr);

    FlowLayout* layout() const { return layout_; }
    void setDataSource(CollectionViewDataSource* dataSource) { dataSource_.set(dataSource); }
    CollectionViewDataSource* dataSource() const { return dataSource_.get(); }
    void setDelegate(CollectionViewDelegate* delegate);
    CollectionViewDelegate* delegate() const { return delegate_.get(); }

    void registerCell(const QString& identifier, CellFactory factory);
    // A cell waiting for reuse, else a new one from the registered factory,
    // else a plain cell with that identifier.
    CollectionViewCell* dequeueReusableCell(const QString& identifier, const IndexPath& indexPath);

    void reloadData();
    void scrollToItem(const IndexPath& indexPath, ScrollPosition position, bool animated);

    int numberOfSections() const { return layout_->sectionCount(); }
    int numberOfItems(int section) const { return layout_->itemCount(section); }
    CollectionViewCell* cellForItem(const IndexPath& p) const { return visible_.value(p); }
    QList<CollectionViewCell*> visibleCells() const { return visible_.values(); }
    std::optional<IndexPath> indexPathForItemAt(const QPointF& contentPoint) const;

    // Moving an item by hand (usually driven by a long press): begin picks
    // the item up when the data source lets it move; each update puts the
    // cell's centre at the point (content coordinates) and aims at the item
    // under it, or at the end of the section the point is in; end hands the
    // move to the data source and shows the new order; cancel puts the item
    // back.
    bool beginInteractiveMovementForItem(const IndexPath& indexPath);
    void updateInteractiveMovementTargetPosition(const QPointF& contentPoint);
    void endInteractiveMovement();
    void cancelInteractiveMovement();
    std::optional<IndexPath> movingItem() const { return moving_; }
    std::optional<IndexPath> movementTarget() const { return target_; }

protected:
    void contentChanged() override;
    void tapped(const QPointF& contentPoint) override;

private:
    void layoutCells();
    void recycle(CollectionViewCell* cell);
    std::optional<IndexPath> targetAt(const QPointF& contentPoint) const;

    FlowLayout* layout_;
    WeakDelegate<CollectionViewDataSource> dataSource_;
    WeakDelegate<CollectionViewDelegate> delegate_;
    QMap<IndexPath, CollectionViewCell*> visible_;
    QHash<QString, QList<CollectionViewCell*>> reusable_;
    QHash<QString, CellFactory> factories_;
    QHash<int, QPointer<View>> headers_;
    bool loaded_ = false;
    bool inLayout_ = false;
    bool dirty_ = true;
    QSizeF preparedFor_;
    std::optional<IndexPath> moving_;
    std::optional<IndexPath> target_;
};

} // namespace kit
