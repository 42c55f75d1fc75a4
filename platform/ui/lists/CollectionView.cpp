/*
 * Keeps cells only for the items in view, by index path, and recycles the rest into pools per
 * reuse identifier. The flow layout computes every frame. layoutCells prepares the layout again
 * when it was invalidated or the frame size changed, then asks the data source for cells and
 * headers that meet the visible rect. Nothing is laid out until reloadData first runs. Interactive
 * movement tracks the picked item and its target; ending or cancelling reloads every cell.
 */
#include "platform/ui/lists/CollectionView.h"

#include "platform/ui/view/Animation.h"

#include <algorithm>

namespace kit {

CollectionView::CollectionView(const QRectF& frame, FlowLayout* layout, QWidget* parent)
    : ScrollView(parent), layout_(layout ? layout : new FlowLayout())
{
    // Parenting the layout to this view makes the view own it, whether it was passed in or made
    // here.
    layout_->setParent(this);
    // A changed layout setting marks the frames stale and, once data has loaded, lays out at once.
    connect(layout_, &FlowLayout::invalidated, this, [this] {
        dirty_ = true;
        if (loaded_)
            layoutCells();
    });
    setFrame(frame);
}

void CollectionView::setDelegate(CollectionViewDelegate* delegate)
{
    delegate_.set(delegate);
    ScrollView::setDelegate(delegate);
}

void CollectionView::registerCell(const QString& identifier, CellFactory factory)
{
    factories_.insert(identifier, std::move(factory));
}

// The index path is not used; only the identifier picks the pool or factory.
CollectionViewCell* CollectionView::dequeueReusableCell(const QString& identifier, const IndexPath&)
{
    auto it = reusable_.find(identifier);
    if (it != reusable_.end() && !it->isEmpty()) {
        CollectionViewCell* cell = it->takeLast();
        cell->prepareForReuse();
        return cell;
    }
    // A factory that returns null falls through to a plain cell.
    if (auto f = factories_.value(identifier))
        if (CollectionViewCell* cell = f(identifier))
            return cell;
    return new CollectionViewCell(identifier);
}

void CollectionView::recycle(CollectionViewCell* cell)
{
    // A recycled cell is only hidden; it stays a child of the content view until handed out again.
    cell->setViewHidden(true);
    reusable_[cell->reuseIdentifier()].append(cell);
}

void CollectionView::reloadData()
{
    // Every shown cell goes back to its pool and every header is deleted, so the next layout asks
    // the data source for all of them anew.
    for (CollectionViewCell* cell : std::as_const(visible_))
        recycle(cell);
    visible_.clear();
    for (auto& header : headers_)
        if (header)
            header->deleteLater();
    headers_.clear();
    loaded_ = true;
    dirty_ = true;
    layoutCells();
}

void CollectionView::contentChanged()
{
    if (loaded_)
        layoutCells();
}

void CollectionView::layoutCells()
{
    // A call that arrives while a layout is running returns at once.
    if (inLayout_)
        return;
    inLayout_ = true;
    // Sizes may follow the view's own size, so a new size lays out again.
    if (dirty_ || preparedFor_ != frame().size()) {
        layout_->prepare(this);
        preparedFor_ = frame().size();
        dirty_ = false;
    }
    setContentSize(layout_->contentSize());
    const QRectF visible = visibleRect();
    auto* source = dataSource_.get();
    // The new map of shown cells; whatever is still in visible_ after the loop has left the view.
    QMap<IndexPath, CollectionViewCell*> shown;
    for (int s = 0; s < layout_->sectionCount(); ++s) {
        const QRectF headerFrame = layout_->frameForHeader(s);
        // A header is asked for once per section until the next reload; a null answer is stored
        // too, so it is not asked again.
        if (!headerFrame.isEmpty() && headerFrame.intersects(visible) && !headers_.contains(s)) {
            View* header = source ? source->viewForHeader(this, s) : nullptr;
            headers_.insert(s, header);
            if (header)
                contentView()->addSubview(header);
        }
        if (View* header = headers_.value(s))
            Animation::performWithoutAnimation([&] { header->setFrame(headerFrame); });
        for (int i = 0; i < layout_->itemCount(s); ++i) {
            const IndexPath p{s, i};
            const QRectF f = layout_->frameForItem(p);
            if (!f.intersects(visible))
                continue;
            // Taking the cell out of visible_ marks it as still shown.
            CollectionViewCell* cell = visible_.take(p);
            if (!cell && source) {
                cell = source->cellForItem(this, p);
                if (!cell)
                    cell = new CollectionViewCell();
                // The data source may hand back a cell still in a pool or still shown at another
                // path; removing it from both keeps it from being recycled or shown twice.
                for (auto& pool : reusable_)
                    pool.removeAll(cell);
                for (auto it = visible_.begin(); it != visible_.end(); ++it)
                    if (it.value() == cell) {
                        visible_.erase(it);
                        break;
                    }
                if (cell->parentWidget() != contentView())
                    contentView()->addSubview(cell);
            }
            // Without a data source a newly visible item gets no cell.
            if (!cell)
                continue;
            shown.insert(p, cell);
            Animation::performWithoutAnimation([&] { cell->setFrame(f); });
            cell->setViewHidden(false);
        }
    }
    // Cells left over from the last layout and not shown again go back to their pools.
    for (CollectionViewCell* cell : std::as_const(visible_))
        if (!shown.values().contains(cell))
            recycle(cell);
    visible_ = shown;
    inLayout_ = false;
}

// A linear scan over every item; the first frame containing the point wins.
std::optional<IndexPath> CollectionView::indexPathForItemAt(const QPointF& point) const
{
    for (int s = 0; s < layout_->sectionCount(); ++s)
        for (int i = 0; i < layout_->itemCount(s); ++i)
            if (layout_->frameForItem({s, i}).contains(point))
                return IndexPath{s, i};
    return std::nullopt;
}

bool CollectionView::beginInteractiveMovementForItem(const IndexPath& p)
{
    // Refuses while another item is moving or when the path is out of range.
    if (moving_ || p.section < 0 || p.section >= numberOfSections() || p.item() < 0
        || p.item() >= numberOfItems(p.section))
        return false;
    auto* source = dataSource_.get();
    if (!source || !source->canMoveItem(this, p))
        return false;
    moving_ = p;
    target_ = p;
    // Raising the cell draws it above its neighbours while it is dragged.
    if (CollectionViewCell* cell = visible_.value(p))
        cell->raise();
    return true;
}

std::optional<IndexPath> CollectionView::targetAt(const QPointF& point) const
{
    if (auto p = indexPathForItemAt(point))
        return p;
    // Past the items: the end of the section whose area the point is in
    // (a section starts at its header, or at its first item without one).
    std::optional<int> section;
    // Sections are scanned in order, so the last one starting at or above the point wins. For
    // example, with section 1 starting at y 300, a point at y 350 falls in section 1.
    for (int s = 0; s < layout_->sectionCount(); ++s) {
        const QRectF header = layout_->frameForHeader(s);
        double top;
        if (header.height() > 0)
            top = header.top();
        else if (layout_->itemCount(s) > 0)
            top = layout_->frameForItem({s, 0}).top();
        else
            continue;
        if (point.y() >= top)
            section = s;
    }
    if (!section)
        return std::nullopt;
    int end = layout_->itemCount(*section);
    if (moving_ && moving_->section == *section)
        end -= 1; // the moved item leaves its place first
    // Clamped to zero for a section that is empty apart from the moved item.
    return IndexPath{*section, std::max(end, 0)};
}

void CollectionView::updateInteractiveMovementTargetPosition(const QPointF& point)
{
    if (!moving_)
        return;
    // Only the moved cell follows the point; the others stay put until the move ends.
    if (CollectionViewCell* cell = visible_.value(*moving_)) {
        QRectF f = cell->frame();
        f.moveCenter(point);
        Animation::performWithoutAnimation([&] { cell->setFrame(f); });
    }
    // A point above every section keeps the previous target.
    if (auto to = targetAt(point))
        target_ = to;
}

void CollectionView::endInteractiveMovement()
{
    if (!moving_)
        return;
    // With no target the item returns to its own place.
    const IndexPath from = *moving_, to = target_.value_or(from);
    moving_.reset();
    target_.reset();
    if (!(from == to))
        if (auto* source = dataSource_.get())
            source->moveItem(this, from, to);
    // Reloading shows the data source's new order and sets the dragged cell back into its frame,
    // even when nothing moved.
    reloadData();
}

void CollectionView::cancelInteractiveMovement()
{
    if (!moving_)
        return;
    moving_.reset();
    target_.reset();
    reloadData();
}

void CollectionView::scrollToItem(const IndexPath& p, ScrollPosition position, bool animated)
{
    // Lays out first when the frames are stale, so the item's frame is current.
    if (dirty_)
        layoutCells();
    const QRectF f = layout_->frameForItem(p);
    // A null frame means the layout has no such item.
    if (f.isNull())
        return;
    const bool vertical = layout_->scrollDirection() == FlowLayout::Direction::Vertical;
    const QSizeF box = frame().size();
    QPointF to = contentOffset();
    double start = vertical ? f.top() : f.left();
    double length = vertical ? f.height() : f.width();
    double view = vertical ? box.height() : box.width();
    double at = vertical ? to.y() : to.x();
    switch (position) {
    case ScrollPosition::Start: at = start; break;
    case ScrollPosition::Center: at = start + length / 2 - view / 2; break;
    case ScrollPosition::End: at = start + length - view; break;
    // None scrolls only as far as needed. For example, with a view 600 long at offset 0 and an
    // item at 700 with length 100, at becomes 800 - 600 = 200.
    case ScrollPosition::None:
        if (start < at)
            at = start;
        else if (start + length > at + view)
            at = start + length - view;
        break;
    }
    // The offset is clamped to the scroll view's range, so items near the ends cannot scroll past
    // the content.
    const QPointF lo = minimumContentOffset(), hi = maximumContentOffset();
    if (vertical)
        to.setY(std::clamp(at, lo.y(), hi.y()));
    else
        to.setX(std::clamp(at, lo.x(), hi.x()));
    setContentOffset(to, animated);
}

void CollectionView::tapped(const QPointF& point)
{
    const auto p = indexPathForItemAt(point);
    if (!p)
        return;
    // Only a shown cell is marked; the delegate hears of any item under the point.
    if (CollectionViewCell* cell = visible_.value(*p))
        cell->setSelected(true);
    if (auto* d = delegate_.get())
        d->didSelectItem(this, *p);
}

} // namespace kit
