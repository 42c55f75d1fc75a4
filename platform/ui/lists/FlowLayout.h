#pragma once

#include "platform/ui/lists/IndexPath.h"

#include <QMarginsF>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <vector>

namespace kit {

class CollectionView;

// Lays items out in lines (rows when scrolling vertically, columns when
// scrolling horizontally), section after section: the section's header, its
// inset, then as many items per line as fit with the minimum inter-item
// spacing, lines apart by the minimum line spacing. The room left in a line
// of several items is shared out between them; a lone item is centred.
class FlowLayout : public QObject {
    Q_OBJECT
public:
    enum class Direction { Vertical, Horizontal };

    explicit FlowLayout(QObject* parent = nullptr);

    Direction scrollDirection() const { return direction_; }
    void setScrollDirection(Direction d) { direction_ = d; emit invalidated(); }
    QSizeF itemSize() const { return itemSize_; }
    void setItemSize(const QSizeF& s) { itemSize_ = s; emit invalidated(); }
    // Kept for screens that set it; items are sized by itemSize or the delegate.
    void setEstimatedItemSize(const QSizeF& s) { estimatedItemSize_ = s; }
    void setMinimumLineSpacing(double v) { lineSpacing_ = v; emit invalidated(); }
    void setMinimumInteritemSpacing(double v) { interitemSpacing_ = v; emit invalidated(); }
    void setSectionInset(const QMarginsF& m) { sectionInset_ = m; emit invalidated(); }
    // Height of section headers (width when scrolling horizontally).
    void setHeaderReferenceSize(const QSizeF& s) { headerSize_ = s; emit invalidated(); }

    // Computes every frame for the collection view's current items.
    void prepare(CollectionView* view);
    QSizeF contentSize() const { return contentSize_; }
    QRectF frameForItem(const IndexPath& p) const;
    QRectF frameForHeader(int section) const;
    int sectionCount() const { return int(sections_.size()); }
    int itemCount(int section) const;

signals:
    void invalidated();

private:
    struct Section {
        QRectF header;
        std::vector<QRectF> items;
    };
    Direction direction_ = Direction::Vertical;
    QSizeF itemSize_ = QSizeF(50, 50);
    QSizeF estimatedItemSize_;
    double lineSpacing_ = 10;
    double interitemSpacing_ = 10;
    QMarginsF sectionInset_;
    QSizeF headerSize_ = QSizeF(0, 0);
    std::vector<Section> sections_;
    QSizeF contentSize_;
};

} // namespace kit
