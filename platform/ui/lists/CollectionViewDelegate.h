#pragma once

#include "platform/ui/lists/IndexPath.h"
#include "platform/ui/view/ScrollViewDelegate.h"

#include <QMarginsF>
#include <QSizeF>

namespace kit {

class CollectionView;
class CollectionViewCell;
class View;

// Where a collection view's items come from.
class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual int numberOfSections(CollectionView*) { return 1; }
    virtual int numberOfItems(CollectionView*, int section) = 0;
    // Usually CollectionView::dequeueReusableCell.
    virtual CollectionViewCell* cellForItem(CollectionView*, const IndexPath& indexPath) = 0;
    // A view shown as the section's header when the layout gives it a size
    // (the collection view takes it over).
    virtual View* viewForHeader(CollectionView*, int section) { return nullptr; }
    // Interactive movement: whether an item may be picked up, and the
    // finished move of one item to its new place (the data source changes
    // its data; the collection view then shows the new order).
    virtual bool canMoveItem(CollectionView*, const IndexPath&) { return false; }
    virtual void moveItem(CollectionView*, const IndexPath& from, const IndexPath& to) {}
};

// Reports of a collection view and, for a flow layout, sizes per item and
// section. A size with a negative width means "the layout's own setting".
class CollectionViewDelegate : public ScrollViewDelegate {
public:
    virtual void didSelectItem(CollectionView*, const IndexPath&) {}
    virtual QSizeF sizeForItem(CollectionView*, const IndexPath&) { return QSizeF(-1, -1); }
    virtual QSizeF referenceSizeForHeader(CollectionView*, int section) { return QSizeF(-1, -1); }
};

} // namespace kit
