#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/view/Touch.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <set>

using namespace kit;

namespace {

// Rows whose height the cell works out while it is filled (as chat rows
// do), or fixed heights by parity.
class Rows : public QObject, public TableViewDataSource, public TableViewDelegate {
public:
    std::vector<double> lines;     // per row: the height its cell will work out
    std::vector<double> measured;  // written by cellForRow
    bool fixedByParity = false;
    bool labelled = false; // rows set their cell's text label
    QStringList calls;
    int made = 0;
    std::set<TableViewCell*> distinct;
    std::vector<IndexPath> selected;

    int numberOfRows(TableView*, int) override { return int(lines.size()); }
    TableViewCell* cellForRow(TableView* t, const IndexPath& p) override
    {
        calls << QString("cell %1").arg(p.row);
        TableViewCell* cell = t->dequeueReusableCell("row");
        if (!cell) {
            cell = new TableViewCell("row");
            ++made;
        }
        distinct.insert(cell);
        cell->setTag(p.row);
        if (labelled)
            cell->textLabel()->setText(QString("row %1").arg(p.row));
        if (measured.size() < lines.size())
            measured.resize(lines.size(), 0);
        measured[p.row] = lines[p.row];
        return cell;
    }
    double heightForRow(TableView*, const IndexPath& p) override
    {
        calls << QString("height %1").arg(p.row);
        if (fixedByParity)
            return p.row % 2 ? 30 : 50;
        return p.row < int(measured.size()) ? measured[p.row] : 0;
    }
    void didSelectRow(TableView*, const IndexPath& p) override { selected.push_back(p); }
};

class TableFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = std::make_unique<View>(QRectF(0, 0, 375, 667));
        table = new TableView(QRectF(0, 100, 375, 200), TableView::Style::Plain, root.get());
        table->setDataSource(&rows);
        table->setDelegate(&rows);
        root->show();
    }
    testing_support::VirtualClock clock;
    Rows rows;
    std::unique_ptr<View> root;
    TableView* table = nullptr;
};

} // namespace

TEST_F(TableFixture, AsksRowHeightsOfTheDelegateAndReusesCellsWhileScrolling)
{
    rows.fixedByParity = true;
    rows.lines.assign(100, 0);
    table->reloadData();
    // Every height is asked up front without estimates.
    EXPECT_EQ(rows.calls.filter("height").size(), 100);
    EXPECT_EQ(table->contentSize().height(), 50 * 50 + 50 * 30);
    EXPECT_EQ(table->rectForRow({0, 3}), QRectF(0, 130, 375, 30));
    // 200 points show rows 0..4 (0-50-80-130-160-210).
    EXPECT_EQ(table->indexPathsForVisibleRows().size(), 5);
    EXPECT_EQ(table->cellForRow({0, 4})->frame(), QRectF(0, 160, 375, 50));

    for (double y = 0; y <= table->maximumContentOffset().y(); y += 37)
        table->setContentOffset(QPointF(0, y));
    table->setContentOffset(table->maximumContentOffset());
    EXPECT_EQ(table->indexPathsForVisibleRows().last(), IndexPath::forRow(99, 0));
    EXPECT_EQ(rows.calls.filter("cell").size() >= 100, true);
    EXPECT_LE(rows.made, 8); // a screenful and a little more, however long the list
    EXPECT_EQ(int(rows.distinct.size()), rows.made);
    // The cell on screen for a row shows that row.
    for (const IndexPath& p : table->indexPathsForVisibleRows())
        EXPECT_EQ(table->cellForRow(p)->tag(), p.row);
}

// A cell handed out again is blank: a row that sets no text shows none,
// not the text of the row the cell showed before.
TEST_F(TableFixture, ReusedCellsShowNothingOfTheirLastRow)
{
    rows.fixedByParity = true;
    rows.lines.assign(20, 0);
    rows.labelled = true;
    table->reloadData();
    EXPECT_EQ(table->cellForRow({0, 3})->textLabel()->text(), "row 3");
    rows.labelled = false;
    table->reloadData();
    EXPECT_EQ(rows.made, 5); // the same cells again
    ASSERT_EQ(table->visibleCells().size(), 5);
    for (TableViewCell* cell : table->visibleCells())
        EXPECT_EQ(cell->textLabel()->text(), "") << cell->tag();
}

TEST_F(TableFixture, EstimatedHeightsMeasureRowsAfterTheirCellsAndInsertThenScrollToBottom)
{
    table->setEstimatedRowHeight(100);
    rows.lines = {25, 60};
    table->reloadData();
    // The cell comes first, then its height: the row has its worked-out size.
    EXPECT_EQ(rows.calls, (QStringList{"cell 0", "height 0", "cell 1", "height 1"}));
    EXPECT_EQ(table->contentSize().height(), 85);

    // New lines arrive as chat does it: append, insert, scroll to the end.
    for (int i = 0; i < 20; ++i) {
        rows.lines.push_back(30 + i);
        table->insertRows({IndexPath::forRow(int(rows.lines.size()) - 1, 0)}, false);
        table->setContentOffset(QPointF(0, std::max(0.0, table->contentSize().height() - table->frame().height())));
        table->reloadData();
    }
    const IndexPath last = IndexPath::forRow(21, 0);
    TableViewCell* cell = table->cellForRow(last);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->tag(), 21);
    EXPECT_EQ(cell->frame().height(), 49);
    // Its bottom meets the table's bottom edge.
    EXPECT_DOUBLE_EQ(cell->frame().bottom() - table->contentOffset().y(), table->frame().height());

    // scrollToRow(bottom) from the top lands at the same place.
    table->setContentOffset(QPointF(0, 0));
    table->scrollToRow(last, TableView::ScrollPosition::Bottom, false);
    EXPECT_DOUBLE_EQ(table->rectForRow(last).bottom() - table->contentOffset().y(), 200);

    // Animated insertion fades the new row in.
    rows.lines.push_back(40);
    table->insertRows({IndexPath::forRow(22, 0)}, true);
    table->scrollToRow(IndexPath::forRow(22, 0), TableView::ScrollPosition::Bottom, false);
    ASSERT_NE(table->cellForRow({0, 22}), nullptr);
    EXPECT_EQ(table->cellForRow({0, 22})->tag(), 22);
}

TEST_F(TableFixture, TapSelectsTheRowUnderTheFingerButADragDoesNot)
{
    rows.fixedByParity = true;
    rows.lines.assign(30, 0);
    table->reloadData();
    Touch::tap(table, QPointF(100, 140)); // row 3 spans 130..160
    ASSERT_EQ(rows.selected.size(), 1u);
    EXPECT_EQ(rows.selected[0], IndexPath::forRow(3, 0));
    EXPECT_TRUE(table->cellForRow({0, 3})->isSelected());

    Touch::down(table, QPointF(100, 150));
    Touch::move(table, QPointF(100, 100));
    Touch::up(table, QPointF(100, 100));
    EXPECT_EQ(rows.selected.size(), 1u);
    EXPECT_GT(table->contentOffset().y(), 0);
}

TEST_F(TableFixture, SectionHeadersTakeTheirHeightAndViewFromTheDelegate)
{
    struct Sectioned : public Rows {
        int numberOfSections(TableView*) override { return 3; }
        int numberOfRows(TableView*, int s) override { return s + 1; }
        double heightForHeader(TableView*, int s) override { return s == 1 ? 0 : 20; }
        View* viewForHeader(TableView*, int s) override
        {
            auto* v = new View();
            v->setTag(100 + s);
            return v;
        }
        double heightForRow(TableView*, const IndexPath&) override { return 10; }
    } sectioned;
    sectioned.lines.assign(3, 10);
    table->setDataSource(&sectioned);
    table->setDelegate(&sectioned);
    table->reloadData();
    EXPECT_EQ(table->rectForHeader(2), QRectF(0, 20 + 10 + 0 + 20, 375, 20));
    EXPECT_EQ(table->rectForRow({2, 0}), QRectF(0, 70, 375, 10));
    EXPECT_EQ(table->contentSize().height(), 20 + 10 + 20 + 20 + 30);
    View* header = table->contentView()->viewWithTag(102);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->frame(), table->rectForHeader(2));
    EXPECT_EQ(table->contentView()->viewWithTag(101), nullptr); // zero height: none asked
}
