/*
 * Tests that a long-press recognizer attached to a collection view takes over a held finger. It
 * begins once the finger has been down a little under half a second on the virtual clock, then
 * reports the move and the lift with the finger's location, and the grid neither scrolls nor
 * selects. The fixture builds a 30-item grid under a root view and attaches the recognizer with a
 * callback that records each state and location. Shorter presses still select an item, and early
 * drags still scroll. Switching a running recognizer off cancels it.
 */
#include "platform/core/time/Clock.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/view/LongPressRecognizer.h"
#include "platform/ui/view/Touch.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>

using namespace kit;

namespace {

using State = LongPressRecognizer::State;

class Items : public QObject, public CollectionViewDataSource, public CollectionViewDelegate {
public:
    int numberOfItems(CollectionView*, int) override { return 30; }
    CollectionViewCell* cellForItem(CollectionView* v, const IndexPath& p) override
    {
        return v->dequeueReusableCell("c", p);
    }
    void didSelectItem(CollectionView*, const IndexPath& p) override { taps << p.item(); }
    QList<int> taps;
};

class LongPressFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = std::make_unique<View>(QRectF(0, 0, 375, 667));
        auto* layout = new FlowLayout;
        layout->setItemSize(QSizeF(100, 100));
        grid = new CollectionView(QRectF(0, 0, 320, 300), layout, root.get());
        grid->setDataSource(&items);
        grid->setDelegate(&items);
        grid->reloadData();
        // The callback runs on each state change and appends to both lists together, so
        // locations.last() is always the point that goes with the latest state.
        press = LongPressRecognizer::attach(grid, &items, [this](LongPressRecognizer* g) {
            states << g->state();
            locations << g->location();
        });
        root->show();
    }
    // Declared first, so the virtual clock is built before the views and destroyed after them.
    testing_support::VirtualClock clock;
    Items items;
    std::unique_ptr<View> root;
    CollectionView* grid = nullptr;
    LongPressRecognizer* press = nullptr;
    QList<State> states;
    QList<QPointF> locations;
};

TEST_F(LongPressFixture, HeldFingerBeginsMovesAndEndsWithoutScrollingOrTapping)
{
    Touch::down(grid, QPointF(50, 50));
    // The 0.49 and 0.02 steps bracket the press delay: nothing has begun at 0.49 s, and Began has
    // arrived by 0.51 s.
    Clock::advance(0.49);
    EXPECT_TRUE(states.isEmpty());
    Clock::advance(0.02);
    ASSERT_EQ(states, QList<State>({State::Began}));
    Touch::move(grid, QPointF(50, 150));
    Touch::up(grid, QPointF(60, 160));
    // Moving yields one Changed and lifting yields Ended, with the lift's point (60, 160) recorded
    // as the final location even though it differs from the last move.
    EXPECT_EQ(states, QList<State>({State::Began, State::Changed, State::Ended}));
    EXPECT_EQ(locations.last(), QPointF(60, 160));
    EXPECT_EQ(grid->contentOffset(), QPointF(0, 0));
    EXPECT_TRUE(items.taps.isEmpty());
    EXPECT_FALSE(grid->isTracking());
}

TEST_F(LongPressFixture, ShortPressIsATapAndAnEarlyDragScrolls)
{
    Touch::down(grid, QPointF(50, 50));
    Clock::advance(0.2);
    Touch::up(grid, QPointF(50, 50));
    Clock::advance(1.0);
    EXPECT_TRUE(states.isEmpty());
    // With 100x100 items, a tap at (50, 50) falls in item 0.
    EXPECT_EQ(items.taps, QList<int>({0}));

    Touch::down(grid, QPointF(50, 250));
    Touch::move(grid, QPointF(50, 200));
    Touch::move(grid, QPointF(50, 150));
    // The finger moved before the press delay ran out, so holding it still for a further second
    // never begins the long press.
    Clock::advance(1.0);
    Touch::up(grid, QPointF(50, 150));
    EXPECT_TRUE(states.isEmpty());
    EXPECT_GT(grid->contentOffset().y(), 0);
}

TEST_F(LongPressFixture, SwitchedOffWhileRunningCancels)
{
    Touch::down(grid, QPointF(50, 50));
    Clock::advance(0.6);
    press->setEnabled(false);
    Touch::up(grid, QPointF(50, 50));
    EXPECT_EQ(states, QList<State>({State::Began, State::Cancelled}));
}

} // namespace
