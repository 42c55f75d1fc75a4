/*
 * Exercises a CollectionView laid out by a FlowLayout. The fixture builds a root view with a
 * collection view inside it, registers two cell kinds, and plugs in one object that serves as both
 * data source and delegate. Each test configures the layout and calls reloadData. It then compares
 * the layout's frames with hand-computed rectangles, checks which cells the view holds and reuses,
 * and sends touches to check selection. Items records how many cells the factories built and which
 * paths were selected.
 */
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/view/Touch.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>

using namespace kit;

namespace {

// Serves as data source and delegate at once; tests set the public fields before reloadData and
// read back what the view did.
class Items : public QObject, public CollectionViewDataSource, public CollectionViewDelegate {
public:
    int count = 6;
    int sections = 1;
    bool perItem = false;
    int made = 0;
    std::vector<IndexPath> selected;

    int numberOfSections(CollectionView*) override { return sections; }
    int numberOfItems(CollectionView*, int) override { return count; }
    CollectionViewCell* cellForItem(CollectionView* v, const IndexPath& p) override
    {
        // Odd rows dequeue "Cell" and even rows "CellRight", so row 0 gets CellRight and row 1
        // gets Cell; the tag keeps the row.
        auto* cell = v->dequeueReusableCell(p.row % 2 ? "Cell" : "CellRight", p);
        cell->setTag(p.row);
        return cell;
    }
    View* viewForHeader(CollectionView*, int s) override
    {
        // Header tags are 1000 plus the section, so section 0's header is found with
        // viewWithTag(1000).
        auto* header = new View();
        header->setTag(1000 + s);
        return header;
    }
    QSizeF sizeForItem(CollectionView*, const IndexPath& p) override
    {
        // With perItem on, row r is (40+10r) by (20+5r), so row 2 is 60x30; otherwise (-1, -1) is
        // returned and the tests expect the layout's own item size.
        return perItem ? QSizeF(40 + 10 * p.row, 20 + 5 * p.row) : QSizeF(-1, -1);
    }
    void didSelectItem(CollectionView*, const IndexPath& p) override { selected.push_back(p); }
};

class CollectionFixture : public ::testing::Test {
protected:
    // The factories capture by reference, so every cell built bumps items.made.
    void make(FlowLayout* layout, QRectF frame = QRectF(0, 0, 320, 400))
    {
        root = std::make_unique<View>(QRectF(0, 0, 375, 667));
        view = new CollectionView(frame, layout, root.get());
        view->registerCell("Cell", [&](const QString& id) { ++items.made; return new CollectionViewCell(id); });
        view->registerCell("CellRight", [&](const QString& id) { ++items.made; return new CollectionViewCell(id); });
        view->setDataSource(&items);
        view->setDelegate(&items);
        root->show();
    }
    // Members are destroyed in reverse order: root and the view under it, which points at items,
    // go before items and the clock.
    testing_support::VirtualClock clock;
    Items items;
    std::unique_ptr<View> root;
    CollectionView* view = nullptr;
};

} // namespace

TEST_F(CollectionFixture, TwoColumnsWithSpacingInsetsAndHeader)
{
    auto* layout = new FlowLayout();
    layout->setItemSize(QSizeF(140, 100));
    layout->setMinimumLineSpacing(5);
    layout->setMinimumInteritemSpacing(10);
    layout->setSectionInset(QMarginsF(10, 8, 10, 12));
    layout->setHeaderReferenceSize(QSizeF(0, 30));
    make(layout);
    view->reloadData();
    // Header, inset, then rows of two: 10 + 140 + 20 (the room left shared) + 140 + 10.
    EXPECT_EQ(layout->frameForHeader(0), QRectF(0, 0, 320, 30));
    EXPECT_EQ(layout->frameForItem({0, 0}), QRectF(10, 38, 140, 100));
    EXPECT_EQ(layout->frameForItem({0, 1}), QRectF(170, 38, 140, 100));
    EXPECT_EQ(layout->frameForItem({0, 2}), QRectF(10, 143, 140, 100));
    EXPECT_EQ(layout->frameForItem({0, 5}), QRectF(170, 248, 140, 100));
    // Height 360: header 30, top inset 8, three rows of 100, two line gaps of 5, bottom inset 12.
    EXPECT_EQ(view->contentSize(), QSizeF(320, 30 + 8 + 3 * 100 + 2 * 5 + 12));
    ASSERT_NE(view->cellForItem({0, 1}), nullptr);
    EXPECT_EQ(view->cellForItem({0, 1})->reuseIdentifier(), "Cell");
    EXPECT_EQ(view->cellForItem({0, 0})->reuseIdentifier(), "CellRight");
    EXPECT_EQ(view->cellForItem({0, 1})->frame(), layout->frameForItem({0, 1}));
    ASSERT_NE(view->contentView()->viewWithTag(1000), nullptr);

    // The grid's rule for two exact halves with a hair of spacing.
    layout->setSectionInset(QMarginsF());
    layout->setHeaderReferenceSize(QSizeF());
    // Two items of 159.995 plus 0.01 spacing fill 320 exactly and still share a line; item 1
    // starts at 160.005, the second line at 180 + 5.
    layout->setItemSize(QSizeF((320 - 0.01) / 2, 180));
    layout->setMinimumInteritemSpacing(0.01);
    EXPECT_EQ(layout->frameForItem({0, 1}).x(), (320 - 0.01) / 2 + 0.01);
    EXPECT_EQ(layout->frameForItem({0, 2}).topLeft(), QPointF(0, 185));

    // (250, 275) lies in the second line (185 to 365) and the right column, which is item 3.
    Touch::tap(view, QPointF(250, 185 + 90));
    ASSERT_EQ(items.selected.size(), 1u);
    EXPECT_EQ(items.selected[0], IndexPath::forItem(3, 0));
}

TEST_F(CollectionFixture, PerItemSizesWrapLinesAndCentreItemsInTheirLine)
{
    auto* layout = new FlowLayout();
    layout->setMinimumLineSpacing(4);
    layout->setMinimumInteritemSpacing(6);
    items.perItem = true;
    items.count = 4; // 40x20, 50x25, 60x30, 70x35
    make(layout, QRectF(0, 0, 120, 400));
    view->reloadData();
    // 40 + 6 + 50 = 96 fits in 120, 60 more does not: the line is spread.
    EXPECT_EQ(layout->frameForItem({0, 0}), QRectF(0, 2.5, 40, 20));
    EXPECT_EQ(layout->frameForItem({0, 1}), QRectF(70, 0, 50, 25));
    // 60 + 6 + 70 = 136 > 120: one each, centred.
    EXPECT_EQ(layout->frameForItem({0, 2}), QRectF(30, 29, 60, 30));
    // Lines start at 0, 29 (25 + 4) and 63 (29 + 30 + 4); each lone item is centred, e.g. (120 -
    // 70) / 2 = 25, and content ends at 63 + 35 = 98.
    EXPECT_EQ(layout->frameForItem({0, 3}), QRectF(25, 63, 70, 35));
    EXPECT_EQ(view->contentSize().height(), 98);
}

TEST_F(CollectionFixture, HorizontalPagingBannerReusesCellsAndKeepsOffsetsBeyondTheEnd)
{
    auto* layout = new FlowLayout();
    layout->setScrollDirection(FlowLayout::Direction::Horizontal);
    layout->setMinimumLineSpacing(0);
    make(layout, QRectF(0, 0, 320, 160));
    layout->setItemSize(QSizeF(320, 160));
    view->setPagingEnabled(true);
    items.count = 3;
    view->reloadData();
    // Three full-width pages side by side give 960; only the page at offset 0 is on screen.
    EXPECT_EQ(view->contentSize(), QSizeF(960, 160));
    EXPECT_EQ(layout->frameForItem({0, 2}), QRectF(640, 0, 320, 160));
    EXPECT_EQ(view->visibleCells().size(), 1);

    view->setContentOffset(QPointF(960, 0)); // past the last banner, as the carousel's timer does
    EXPECT_EQ(view->contentOffset(), QPointF(960, 0));
    EXPECT_TRUE(view->visibleCells().isEmpty());
    view->scrollToItem({0, 0}, CollectionView::ScrollPosition::None, false);
    EXPECT_EQ(view->contentOffset(), QPointF(0, 0));
    EXPECT_EQ(view->cellForItem({0, 0})->tag(), 0);
    // Only two identifiers are used and one page shows at a time, so no more than two cells may be
    // built.
    EXPECT_LE(items.made, 2);
}
