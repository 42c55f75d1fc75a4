/*
 * Lays out rows of sections down a scroll view, asking a data source for counts and cells and a
 * delegate for heights, section headers and taps. reloadData rebuilds the per-section height
 * tables; insertRows and deleteRows shift those tables and the map of on-screen cells in place;
 * layoutCells turns heights into positions and gives cells to the rows on screen. Cells leaving a
 * row go through recycle into per-identifier reuse pools and into leaving_, and only
 * hideLeftCells, run at the end of each update, hides those no row took again. When a change and
 * the data source disagree, the table falls back to reloadData.
 */
#include "platform/ui/lists/TableView.h"

#include "platform/ui/view/Animation.h"

#include <algorithm>

namespace kit {

TableView::TableView(const QRectF& frame, Style style, QWidget* parent)
    : ScrollView(parent), style_(style)
{
    // The grouped style gets a grey background, the plain style white.
    setBackgroundColor(style == Style::Plain ? QColor(Qt::white) : QColor(239, 239, 244));
    setFrame(frame);
}

TableView::~TableView() = default;

void TableView::setDelegate(TableViewDelegate* delegate)
{
    // Kept weakly for the table's own calls and also handed to ScrollView for its scroll reports.
    tableDelegate_.set(delegate);
    ScrollView::setDelegate(delegate);
}

void TableView::setShowsSeparators(bool on)
{
    separators_ = on;
    // Only cells on screen are updated here; layoutCells applies the flag to every cell it places.
    for (TableViewCell* cell : visible_)
        cell->setShowsSeparator(on);
}

void TableView::registerCell(const QString& identifier, CellFactory factory)
{
    // A second factory under the same identifier replaces the first.
    factories_.insert(identifier, std::move(factory));
}

TableViewCell* TableView::dequeueReusableCell(const QString& identifier)
{
    auto it = reusable_.find(identifier);
    if (it != reusable_.end() && !it->isEmpty()) {
        // The newest waiting cell is taken, and leaving the pool keeps hideLeftCells from hiding
        // it.
        TableViewCell* cell = it->takeLast();
        cell->prepareForReuse();
        return cell;
    }
    // Without a waiting cell or a factory the caller gets nullptr.
    if (auto f = factories_.value(identifier))
        return f(identifier);
    return nullptr;
}

int TableView::numberOfRows(int section) const
{
    // Sections out of range have 0 rows.
    return section >= 0 && section < int(sections_.size()) ? int(sections_[section].heights.size()) : 0;
}

double TableView::askHeight(const IndexPath& p)
{
    double h = -1;
    if (auto* d = tableDelegate_.get())
        h = d->heightForRow(this, p);
    // A negative answer, or no delegate, means rowHeight_; 0 counts as a real height.
    return h >= 0 ? h : rowHeight_;
}

double TableView::estimateFor(const IndexPath& p)
{
    double h = -1;
    if (auto* d = tableDelegate_.get())
        h = d->estimatedHeightForRow(this, p);
    // Same rule as askHeight, with estimatedRowHeight_ as the fallback.
    return h >= 0 ? h : estimatedRowHeight_;
}

void TableView::recycle(TableViewCell* cell)
{
    // Hidden once the table is through (hideLeftCells), unless a row takes
    // it again before: a cell hidden and shown again would be painted in a
    // pass of its own after the one that paints the change.
    reusable_[cell->reuseIdentifier()].append(cell);
    // leaving_ holds guarded pointers, so a cell deleted before hideLeftCells is skipped.
    leaving_.append(cell);
}

void TableView::hideLeftCells()
{
    // Taking the list first means cells recycled during the loop wait for the next call. Only
    // cells still in their pool are hidden, since a cell handed to a row left it.
    for (const QPointer<TableViewCell>& cell : std::exchange(leaving_, {}))
        if (cell && reusable_.value(cell->reuseIdentifier()).contains(cell.data()))
            cell->setViewHidden(true);
}

void TableView::reloadData()
{
    // Old cells go to the reuse pools rather than being deleted; headers are deleted and asked for
    // again.
    for (TableViewCell* cell : std::as_const(visible_))
        recycle(cell);
    visible_.clear();
    for (auto& header : headers_)
        if (header)
            header->deleteLater();
    headers_.clear();
    // Index paths may point at other rows after a reload, so selection and highlight are dropped.
    highlighted_.reset();
    selected_.reset();

    // Heights measured before serve as the estimates of the same rows now.
    std::vector<std::vector<double>> known;
    for (const Section& sec : sections_) {
        known.emplace_back();
        for (size_t r = 0; r < sec.heights.size(); ++r)
            known.back().push_back(sec.measured[r] || sec.carried[r] ? sec.heights[r] : -1);
    }
    sections_.clear();
    auto* source = dataSource_.get();
    // No data source means no sections; negative counts become 0.
    const int count = source ? std::max(0, source->numberOfSections(this)) : 0;
    sections_.resize(count);
    for (int s = 0; s < count; ++s) {
        Section& sec = sections_[s];
        double h = -1;
        if (auto* d = tableDelegate_.get())
            h = d->heightForHeader(this, s);
        // A negative or missing header height means no header space.
        sec.headerHeight = std::max(h, 0.0);
        const int rows = std::max(0, source->numberOfRows(this, s));
        sec.heights.resize(rows);
        sec.measured.assign(rows, false);
        sec.carried.assign(rows, false);
        for (int r = 0; r < rows; ++r) {
            const IndexPath p{s, r};
            if (estimating()) {
                // Matched by index path only: a row that measured 80 before stays 80 here. Its
                // measured flag stays false, so layoutCells asks for its height again once it
                // comes on screen.
                const double before = s < int(known.size()) && r < int(known[s].size()) ? known[s][r] : -1;
                sec.heights[r] = before >= 0 ? before : estimateFor(p);
                sec.carried[r] = before >= 0;
            } else {
                // Without an estimate every row's height is asked for now.
                sec.heights[r] = askHeight(p);
                sec.measured[r] = true;
            }
        }
    }
    // From here on, insertRows and deleteRows apply changes in place instead of reloading.
    laidOut_ = true;
    layoutCells();
    hideLeftCells();
}

bool TableView::countsMatchDataSource() const
{
    auto* source = dataSource_.get();
    // Without a data source only an empty table matches.
    if (!source)
        return sections_.empty();
    // The data source API takes a non-const table.
    auto* self = const_cast<TableView*>(this);
    if (source->numberOfSections(self) != int(sections_.size()))
        return false;
    for (int s = 0; s < int(sections_.size()); ++s)
        if (source->numberOfRows(self, s) != int(sections_[s].heights.size()))
            return false;
    return true;
}

void TableView::insertRows(const QList<IndexPath>& indexPaths, bool animated)
{
    if (!laidOut_) {
        reloadData();
        return;
    }
    QList<IndexPath> sorted = indexPaths;
    // Ascending order makes each index count the rows inserted before it. Example: (0,2) then
    // (0,3) adds two rows in a row, and p.row equal to the count appends.
    std::sort(sorted.begin(), sorted.end());
    for (const IndexPath& p : sorted) {
        if (p.section < 0 || p.section >= int(sections_.size()) || p.row < 0
            || p.row > int(sections_[p.section].heights.size())) {
            reloadData(); // the data source and the request disagree: start over from the data source
            return;
        }
        // Rows at or below the new one move down by one.
        QMap<IndexPath, TableViewCell*> moved;
        for (auto it = visible_.begin(); it != visible_.end(); ++it) {
            IndexPath k = it.key();
            if (k.section == p.section && k.row >= p.row)
                ++k.row;
            // QMap keys cannot change, so the map is rebuilt with the shifted paths.
            moved.insert(k, it.value());
        }
        visible_ = moved;
        if (selected_ && selected_->section == p.section && selected_->row >= p.row)
            ++selected_->row;
        Section& sec = sections_[p.section];
        // A placeholder height; the loop below sets the real value.
        sec.heights.insert(sec.heights.begin() + p.row, 0.0);
        sec.measured.insert(sec.measured.begin() + p.row, false);
        sec.carried.insert(sec.carried.begin() + p.row, false);
    }
    // After the shifts the counts must equal the data source's, or the table reloads.
    if (!countsMatchDataSource()) {
        reloadData();
        return;
    }
    // Per section, how much of a screen the new rows measured so far fill.
    std::vector<double> filled(sections_.size(), 0.0);
    // At least 1, so a table with no height still measures the last new row of each section.
    const double screenful = std::max(1.0, frame().height());
    // From the last new row backwards. Example: frame 600 and new rows of 100 each in one section:
    // the last six are measured, and the sum reaches 600; the earlier ones keep the estimate.
    for (auto it = sorted.crbegin(); it != sorted.crend(); ++it) {
        const IndexPath& p = *it;
        Section& sec = sections_[p.section];
        if (estimating()) {
            if (filled[p.section] >= screenful) {
                // Above the last screenful of new rows: measured when shown.
                sec.heights[p.row] = estimateFor(p);
                sec.measured[p.row] = false;
                continue;
            }
            // Measured at once (cell first, then height), so that scrolling
            // to a row just added lands exactly on it.
            TableViewCell* cell = makeCell(p);
            sec.heights[p.row] = askHeight(p);
            sec.measured[p.row] = true;
            filled[p.section] += sec.heights[p.row];
            // The measuring cell goes straight back to its pool and is hidden at the end unless
            // layoutCells places it.
            recycle(cell);
        } else {
            sec.heights[p.row] = askHeight(p);
            sec.measured[p.row] = true;
        }
    }
    layoutCells();
    if (animated) {
        for (const IndexPath& p : sorted) {
            if (TableViewCell* cell = visible_.value(p)) {
                // Only new rows that ended up on screen fade in, from alpha 0 to 1 over 0.3.
                Animation::performWithoutAnimation([cell] { cell->setAlpha(0); });
                Animation::animate(0.3, [cell] { cell->setAlpha(1); });
            }
        }
    }
    hideLeftCells();
}

void TableView::deleteRows(const QList<IndexPath>& indexPaths, bool animated)
{
    Q_UNUSED(animated);
    if (!laidOut_) {
        reloadData();
        return;
    }
    QList<IndexPath> sorted = indexPaths;
    // Descending order keeps the indices still to delete pointing at the same rows.
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    for (const IndexPath& p : sorted) {
        if (p.section < 0 || p.section >= int(sections_.size()) || p.row < 0
            || p.row >= int(sections_[p.section].heights.size())) {
            reloadData();
            return;
        }
        QMap<IndexPath, TableViewCell*> moved;
        for (auto it = visible_.begin(); it != visible_.end(); ++it) {
            IndexPath k = it.key();
            if (k == p) {
                // The deleted row's cell waits for reuse and keeps its old frame until
                // hideLeftCells.
                recycle(it.value());
                continue;
            }
            if (k.section == p.section && k.row > p.row)
                --k.row;
            moved.insert(k, it.value());
        }
        visible_ = moved;
        // A selection of the deleted row is dropped; a later row's selection moves up with it.
        if (selected_ == p)
            selected_.reset();
        else if (selected_ && selected_->section == p.section && selected_->row > p.row)
            --selected_->row;
        Section& sec = sections_[p.section];
        sec.heights.erase(sec.heights.begin() + p.row);
        sec.measured.erase(sec.measured.begin() + p.row);
        sec.carried.erase(sec.carried.begin() + p.row);
    }
    if (!countsMatchDataSource()) {
        reloadData();
        return;
    }
    layoutCells();
    hideLeftCells();
}

void TableView::setTableHeaderView(View* view)
{
    if (tableHeader_ == view)
        return;
    // The previous view is deleted; setting the same view again returned above and deletes
    // nothing.
    delete tableHeader_.data();
    tableHeader_ = view;
    if (view)
        contentView()->addSubview(view);
    layoutCells();
}

void TableView::setTableFooterView(View* view)
{
    if (tableFooter_ == view)
        return;
    delete tableFooter_.data();
    tableFooter_ = view;
    if (view)
        contentView()->addSubview(view);
    layoutCells();
}

// Stacks table header, each section's header and rows, then the table footer, and sets the content
// size. Example: table header 100, section header 30 and rows of 44 and 44 give section top 100,
// row tops 130 and 174, and a content height of 218 plus any footer.
void TableView::computePositions()
{
    double y = 0;
    if (tableHeader_) {
        tableHeader_->setFrame(QRectF(0, 0, frame().width(), tableHeader_->frame().height()));
        y = tableHeader_->frame().height();
    }
    for (Section& sec : sections_) {
        sec.top = y;
        y += sec.headerHeight;
        sec.rowTops.resize(sec.heights.size());
        for (size_t r = 0; r < sec.heights.size(); ++r) {
            sec.rowTops[r] = y;
            y += sec.heights[r];
        }
    }
    if (tableFooter_) {
        tableFooter_->setFrame(QRectF(0, y, frame().width(), tableFooter_->frame().height()));
        y += tableFooter_->frame().height();
    }
    setContentSize(QSizeF(frame().width(), y));
}

QRectF TableView::rectForRow(const IndexPath& p) const
{
    if (p.section < 0 || p.section >= int(sections_.size()))
        return {};
    const Section& sec = sections_[p.section];
    // Uses rowTops, so rows get a rect only after computePositions has placed them; anything else
    // gives an empty rect.
    if (p.row < 0 || p.row >= int(sec.rowTops.size()))
        return {};
    return QRectF(0, sec.rowTops[p.row], frame().width(), sec.heights[p.row]);
}

QRectF TableView::rectForHeader(int section) const
{
    if (section < 0 || section >= int(sections_.size()))
        return {};
    return QRectF(0, sections_[section].top, frame().width(), sections_[section].headerHeight);
}

std::optional<IndexPath> TableView::indexPathForRowAt(const QPointF& point) const
{
    for (int s = 0; s < int(sections_.size()); ++s) {
        const Section& sec = sections_[s];
        // The last row starting at or above the point is the only one that can hold it. Example:
        // tops 130 and 174 and y 150 give row 0. A point in a section header finds no row in that
        // section and moves on to the next.
        auto it = std::upper_bound(sec.rowTops.begin(), sec.rowTops.end(), point.y());
        if (it == sec.rowTops.begin())
            continue;
        const int r = int(it - sec.rowTops.begin()) - 1;
        if (point.y() < sec.rowTops[r] + sec.heights[r] && point.x() >= 0 && point.x() < frame().width())
            return IndexPath{s, r};
    }
    return std::nullopt;
}

TableViewCell* TableView::makeCell(const IndexPath& p)
{
    TableViewCell* cell = nullptr;
    if (auto* source = dataSource_.get())
        cell = source->cellForRow(this, p);
    // A data source that gives no cell gets a plain cell.
    if (!cell)
        cell = new TableViewCell();
    // A cell the table already shows for another row is taken from there.
    for (auto it = visible_.begin(); it != visible_.end(); ++it) {
        if (it.value() == cell && it.key() != p) {
            visible_.erase(it);
            break;
        }
    }
    // Out of every pool, so dequeueReusableCell cannot hand it out again and hideLeftCells leaves
    // it shown.
    for (auto& pool : reusable_)
        pool.removeAll(cell);
    if (cell->parentWidget() != contentView())
        contentView()->addSubview(cell);
    return cell;
}

void TableView::contentChanged()
{
    // Before the first reload there are no heights to lay out.
    if (laidOut_)
        layoutCells();
}

void TableView::layoutCells()
{
    // Guards against re-entry from data source, delegate or content size calls made during layout.
    if (inLayout_)
        return;
    inLayout_ = true;
    // Measuring rows as they come on screen can change heights and so what is on screen, so
    // positions are recomputed until no height changes, at most 8 passes; after that the last
    // heights stand.
    for (int pass = 0; pass < 8; ++pass) {
        computePositions();
        const QRectF visible = visibleRect();
        bool heightsChanged = false;
        // Rows that left the screen give their cells up first, so that the
        // rows that came take them as they stand.
        for (auto it = visible_.begin(); it != visible_.end();) {
            if (isOffScreen(it.key(), visible)) {
                recycle(it.value());
                it = visible_.erase(it);
            } else {
                ++it;
            }
        }
        QMap<IndexPath, TableViewCell*> shown;
        for (int s = 0; s < int(sections_.size()); ++s) {
            Section& sec = sections_[s];
            // Section header.
            const QRectF headerRect = rectForHeader(s);
            // Each section's header view is asked for once and kept in headers_, even a nullptr
            // answer, until the next reload.
            if (headerRect.height() > 0 && headerRect.intersects(visible) && !headers_.contains(s)) {
                View* header = nullptr;
                if (auto* d = tableDelegate_.get())
                    header = d->viewForHeader(this, s);
                headers_.insert(s, header);
                if (header)
                    contentView()->addSubview(header);
            }
            if (View* header = headers_.value(s)) {
                header->setFrame(headerRect);
                header->raise();
            }
            // Rows on screen.
            auto first = std::upper_bound(sec.rowTops.begin(), sec.rowTops.end(), visible.top());
            // Starts at the row holding the visible top. Example: tops 0, 44 and 88 with the top
            // at 50 start at row 1.
            int r = first == sec.rowTops.begin() ? 0 : int(first - sec.rowTops.begin()) - 1;
            for (; r < int(sec.rowTops.size()) && sec.rowTops[r] < visible.bottom(); ++r) {
                const IndexPath p{s, r};
                // Rows ending at or above the top are skipped, but zero-height rows at the edge
                // are kept.
                if (sec.rowTops[r] + sec.heights[r] <= visible.top() && sec.heights[r] > 0)
                    continue;
                // take leaves in visible_ only rows that this pass did not reach.
                TableViewCell* cell = visible_.take(p);
                if (!cell)
                    cell = makeCell(p);
                shown.insert(p, cell);
                // Measured once, right after the cell is made, so a cell that works out its height
                // while being filled is measured correctly.
                if (!sec.measured[r]) {
                    sec.measured[r] = true;
                    const double h = askHeight(p);
                    if (h != sec.heights[r]) {
                        sec.heights[r] = h;
                        heightsChanged = true;
                    }
                }
            }
        }
        // Rows gone from the screen wait for reuse.
        for (TableViewCell* cell : std::as_const(visible_))
            if (!shown.values().contains(cell))
                recycle(cell);
        visible_ = shown;
        if (!heightsChanged)
            break;
    }
    // Final positions with the heights of the last pass.
    computePositions();
    for (auto it = visible_.begin(); it != visible_.end(); ++it) {
        TableViewCell* cell = it.value();
        Animation::performWithoutAnimation([&] { cell->setFrame(rectForRow(it.key())); });
        cell->setShowsSeparator(separators_);
        cell->setSelected(selected_ == it.key());
        cell->setHighlighted(highlighted_ == it.key());
        // Shows again any cell an earlier hideLeftCells hid.
        cell->setViewHidden(false);
    }
    hideLeftCells();
    inLayout_ = false;
}

bool TableView::isOffScreen(const IndexPath& p, const QRectF& visible) const
{
    if (p.section < 0 || p.section >= int(sections_.size()) || p.row < 0
        || p.row >= int(sections_[p.section].heights.size()))
        return true;
    const Section& sec = sections_[p.section];
    const double top = sec.rowTops[p.row], height = sec.heights[p.row];
    // A zero-height row at the top edge counts as on screen; an invalid path counts as off screen.
    return top >= visible.bottom() || (height > 0 && top + height <= visible.top());
}

void TableView::scrollToRow(const IndexPath& p, ScrollPosition position, bool animated)
{
    const QRectF row = rectForRow(p);
    // An empty rect means an invalid path. Row 0 still goes on with the rect at the origin, which
    // scrolls toward the top.
    if (row.isNull() && p.row != 0)
        return;
    const double h = frame().height();
    double y = contentOffset().y();
    switch (position) {
    case ScrollPosition::Top: y = row.top(); break;
    case ScrollPosition::Middle: y = row.center().y() - h / 2; break;
    case ScrollPosition::Bottom: y = row.bottom() - h; break;
    // None scrolls only as far as needed to show the whole row. Example: offset 0, height 600 and
    // a row from 580 to 624 give y 24.
    case ScrollPosition::None:
        if (row.top() < y)
            y = row.top();
        else if (row.bottom() > y + h)
            y = row.bottom() - h;
        break;
    }
    // Kept within the offsets the scroll view allows.
    y = std::clamp(y, minimumContentOffset().y(), maximumContentOffset().y());
    setContentOffset(QPointF(contentOffset().x(), y), animated);
}

void TableView::selectRow(const IndexPath& p)
{
    // Selection in code does not call the delegate's didSelectRow.
    selected_ = p;
    for (auto it = visible_.begin(); it != visible_.end(); ++it)
        it.value()->setSelected(it.key() == p);
}

void TableView::deselectRow(const IndexPath& p, bool)
{
    // The animated flag is not used.
    if (selected_ == p)
        selected_.reset();
    if (TableViewCell* cell = visible_.value(p))
        cell->setSelected(false);
}

void TableView::touchDown(const QPointF& point)
{
    if (!allowsSelection_)
        return;
    // A touch outside every row leaves no highlight.
    highlighted_ = indexPathForRowAt(point);
    if (highlighted_)
        if (TableViewCell* cell = visible_.value(*highlighted_))
            cell->setHighlighted(true);
}

void TableView::touchCancelled()
{
    if (highlighted_)
        if (TableViewCell* cell = visible_.value(*highlighted_))
            cell->setHighlighted(false);
    highlighted_.reset();
}

void TableView::tapped(const QPointF& point)
{
    // The touch's highlight always ends, even when selection is off.
    touchCancelled();
    if (!allowsSelection_)
        return;
    const auto p = indexPathForRowAt(point);
    if (!p)
        return;
    selectRow(*p);
    // The delegate hears about the tap only after the row is selected and its cell updated.
    if (auto* d = tableDelegate_.get())
        d->didSelectRow(this, *p);
}

} // namespace kit
