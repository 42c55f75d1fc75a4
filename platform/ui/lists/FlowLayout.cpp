/*
 * Computes every header and item frame for each section in prepare, from the counts and sizes
 * given by the collection view's data source and delegate. The lookups give an empty rect or zero
 * for any index out of range. The work is done as if scrolling vertically; for horizontal
 * scrolling, flip and flipRect swap the axes.
 */
#include "platform/ui/lists/FlowLayout.h"

#include "platform/ui/lists/CollectionView.h"

#include <algorithm>

namespace kit {

FlowLayout::FlowLayout(QObject* parent) : QObject(parent) {}

QRectF FlowLayout::frameForItem(const IndexPath& p) const
{
    if (p.section < 0 || p.section >= int(sections_.size()))
        return {};
    const auto& items = sections_[p.section].items;
    return p.row >= 0 && p.row < int(items.size()) ? items[p.row] : QRectF();
}

QRectF FlowLayout::frameForHeader(int section) const
{
    return section >= 0 && section < int(sections_.size()) ? sections_[section].header : QRectF();
}

int FlowLayout::itemCount(int section) const
{
    return section >= 0 && section < int(sections_.size()) ? int(sections_[section].items.size()) : 0;
}

void FlowLayout::prepare(CollectionView* view)
{
    // Worked out as if scrolling vertically; a horizontal layout swaps the axes.
    const bool vertical = direction_ == Direction::Vertical;
    // flip turns a size into "across by along" form, and flipRect turns a computed frame back into
    // view coordinates.
    auto flip = [vertical](QSizeF s) { return vertical ? s : s.transposed(); };
    auto flipRect = [vertical](const QRectF& r) {
        return vertical ? r : QRectF(r.y(), r.x(), r.height(), r.width());
    };
    // Rotates the section inset so that left and right always lie across the lines.
    const QMarginsF inset = vertical ? sectionInset_
                                     : QMarginsF(sectionInset_.top(), sectionInset_.left(),
                                                 sectionInset_.bottom(), sectionInset_.right());
    // Lines fill the view's width less its content inset, so an inset keeps
    // the items off the view's edges on both sides.
    const QMarginsF viewInset = view->contentInset();
    const double across = std::max(0.0, vertical ? view->frame().width() - viewInset.left() - viewInset.right()
                                                 : view->frame().height() - viewInset.top() - viewInset.bottom());
    const double available = std::max(0.0, across - inset.left() - inset.right());
    CollectionViewDataSource* source = view->dataSource();
    CollectionViewDelegate* delegate = view->delegate();

    sections_.clear();
    // With no data source there are no sections, so source is non-null inside the loop.
    const int sectionCount = source ? std::max(0, source->numberOfSections(view)) : 0;
    sections_.resize(sectionCount);
    double along = 0;
    for (int s = 0; s < sectionCount; ++s) {
        Section& sec = sections_[s];
        QSizeF header = delegate ? delegate->referenceSizeForHeader(view, s) : QSizeF(-1, -1);
        // A negative width from the delegate falls back to the layout's own size.
        if (header.width() < 0)
            header = headerSize_;
        const double headerLength = std::max(0.0, flip(header).height());
        // A zero header length leaves the header rect empty, and the collection view then shows no
        // header.
        if (headerLength > 0)
            sec.header = flipRect(QRectF(0, along, across, headerLength));
        along += headerLength + inset.top();

        const int count = std::max(0, source->numberOfItems(view, s));
        std::vector<QSizeF> sizes(count);
        for (int i = 0; i < count; ++i) {
            QSizeF size = delegate ? delegate->sizeForItem(view, IndexPath{s, i}) : QSizeF(-1, -1);
            if (size.width() < 0)
                size = itemSize_;
            sizes[i] = flip(size);
        }
        sec.items.resize(count);
        int i = 0;
        bool firstLine = true;
        // Line breaking, for example: with 300 available, 90-wide items and spacing 10, the
        // running widths are 90, 190 and 290; 390 overflows, so the line holds three items.
        while (i < count) {
            // As many items as fit in this line (always at least one).
            int end = i;
            double used = 0;
            while (end < count) {
                const double need = used + (end > i ? interitemSpacing_ : 0) + sizes[end].width();
                // The first item of a line is always taken, even when it is wider than the room
                // available; the 1e-6 lets an exact fit through despite rounding.
                if (end > i && need > available + 1e-6)
                    break;
                used = need;
                ++end;
            }
            if (!firstLine)
                along += lineSpacing_;
            firstLine = false;
            double lineLength = 0;
            double widths = 0;
            for (int k = i; k < end; ++k) {
                lineLength = std::max(lineLength, sizes[k].height());
                widths += sizes[k].width();
            }
            const int n = end - i;
            // Leftover room widens the gaps. For example, three 90-wide items in 300 leave 30, so
            // each gap becomes 15.
            const double gap = n > 1 ? std::max(interitemSpacing_, (available - widths) / (n - 1)) : 0;
            // A lone item is centred: one 100 wide in 300 starts 100 past the inset.
            double x = n == 1 ? inset.left() + std::max(0.0, (available - widths) / 2) : inset.left();
            for (int k = i; k < end; ++k) {
                const QSizeF sz = sizes[k];
                // Each item is centred along the line within the line's tallest item.
                sec.items[k] = flipRect(QRectF(x, along + (lineLength - sz.height()) / 2, sz.width(), sz.height()));
                x += sz.width() + gap;
            }
            along += lineLength;
            i = end;
        }
        along += inset.bottom();
    }
    // The content spans the full across length and the total along length, flipped back for
    // horizontal scrolling.
    contentSize_ = flip(QSizeF(across, along));
}

} // namespace kit
