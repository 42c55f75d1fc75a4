/*
 * Tests a pull-to-refresh header and a load-more footer installed on a 375x500 scroll view that
 * holds 1200 points of content. The fixture's drag moves the finger in eight 1/60 s steps and then
 * rests half a second without lifting, so each test decides when to lift and no fling follows. The
 * header tests cover refreshing begun in code before the list is on screen, an action that ends
 * refreshing at once, and pulls shorter and longer than the header. The footer test checks that
 * only finger drags that reach the end load more, and only once per start until refreshing ends
 * and the content grows.
 */
#include "platform/core/time/Clock.h"
#include "platform/ui/lists/LoadMoreFooter.h"
#include "platform/ui/lists/RefreshHeader.h"
#include "platform/ui/view/ScrollView.h"
#include "platform/ui/view/Touch.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>

using namespace kit;

namespace {

class RefreshFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = std::make_unique<View>(QRectF(0, 0, 375, 667));
        list = new ScrollView(QRectF(0, 0, 375, 500), root.get());
        list->setContentSize(QSizeF(375, 1200));
    }
    // The finger is left down; callers lift it with Touch::up when they need the release.
    void drag(QPointF from, QPointF to, int steps = 8)
    {
        Touch::down(list, from);
        for (int i = 1; i <= steps; ++i) {
            Clock::advance(1.0 / 60);
            Touch::move(list, from + (to - from) * (double(i) / steps));
        }
        Clock::advance(0.5); // the finger rests: no fling
    }
    testing_support::VirtualClock clock;
    std::unique_ptr<View> root;
    ScrollView* list = nullptr;
    // Handed to every install call as the owner of the header or footer and its action.
    QObject owner;
};

} // namespace

TEST_F(RefreshFixture, HeaderBegunInCodeRunsItsActionOnceTheListIsOnScreen)
{
    int refreshes = 0;
    auto* header = RefreshHeader::install(list, &owner, [&] { ++refreshes; });
    header->setAutomaticallyChangesAlpha(true);
    header->beginRefreshing();
    Clock::advance(0.1);
    EXPECT_EQ(refreshes, 0); // not on screen yet
    EXPECT_TRUE(header->isRefreshing());

    root->show();
    Clock::advance(0.5);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(header->state(), RefreshHeader::State::Refreshing);
    // While refreshing, the offset rests at minus kHeight, so the header shows above the content's
    // top.
    EXPECT_EQ(list->contentOffset(), QPointF(0, -RefreshHeader::kHeight));
    EXPECT_EQ(header->alpha(), 1.0);
    Clock::advance(1.0);
    EXPECT_EQ(refreshes, 1);

    header->endRefreshing();
    Clock::advance(0.5);
    EXPECT_EQ(list->contentOffset(), QPointF(0, 0));
    EXPECT_EQ(list->contentInset().top(), 0);
    EXPECT_EQ(header->state(), RefreshHeader::State::Idle);
    // With automatic alpha on, the header is fully opaque while refreshing and fades to 0 once it
    // is idle again.
    EXPECT_EQ(header->alpha(), 0.0);
}

// A first load answered before the header has slid into view (a fast
// server): the list still comes to rest with the header out of sight.
TEST_F(RefreshFixture, DataBeforeTheHeaderIsInViewLeavesItOutOfSightAtRest)
{
    RefreshHeader* header = nullptr;
    // The lambda captures header by reference, so it sees the pointer that install returns; its
    // action ends refreshing as soon as it runs.
    header = RefreshHeader::install(list, &owner, [&] { header->endRefreshing(); });
    header->beginRefreshing();
    root->show();
    Clock::advance(1.0);
    EXPECT_EQ(header->actionCount(), 1);
    EXPECT_EQ(list->contentOffset(), QPointF(0, 0));
    EXPECT_EQ(list->contentInset().top(), 0);
    // A frame bottom at or above 0 puts the whole header above the content's origin, out of sight.
    EXPECT_LE(header->frame().bottom(), 0);
    EXPECT_EQ(header->state(), RefreshHeader::State::Idle);
}

TEST_F(RefreshFixture, PullingPastTheHeaderAndLettingGoRefreshesWithTheAlphaFollowingThePull)
{
    root->show();
    int refreshes = 0;
    auto* header = RefreshHeader::install(list, &owner, [&] { ++refreshes; });
    header->setAutomaticallyChangesAlpha(true);
    EXPECT_EQ(header->alpha(), 0.0);

    // Rubber-banded: the content moves half the finger's way.
    drag(QPointF(100, 100), QPointF(100, 100 + ScrollView::kDragThreshold + RefreshHeader::kHeight));
    // A pull of kDragThreshold + kHeight is halved by the rubber band to about kHeight/2, so alpha
    // is near 0.5 and the header is not yet far enough out to leave Idle.
    EXPECT_NEAR(header->alpha(), 0.5, 0.03);
    EXPECT_EQ(header->state(), RefreshHeader::State::Idle);
    Touch::up(list, QPointF(100, 100 + ScrollView::kDragThreshold + RefreshHeader::kHeight));
    Clock::advance(1.0);
    // Releasing a pull shorter than the header runs no action.
    EXPECT_EQ(refreshes, 0);

    // Three header heights past the threshold rubber-band to about 1.5 × kHeight, beyond the
    // header, so the state becomes Pulling and letting go refreshes.
    drag(QPointF(100, 100), QPointF(100, 100 + ScrollView::kDragThreshold + 3 * RefreshHeader::kHeight));
    EXPECT_EQ(header->state(), RefreshHeader::State::Pulling);
    Touch::up(list, QPointF(100, 100 + ScrollView::kDragThreshold + 3 * RefreshHeader::kHeight));
    Clock::advance(1.0);
    EXPECT_EQ(refreshes, 1);
    // After the release, the list settles with the header in view at minus kHeight.
    EXPECT_EQ(list->contentOffset(), QPointF(0, -RefreshHeader::kHeight));
}

TEST_F(RefreshFixture, FooterRunsItsActionWhenTheListIsScrolledToItsEndOncePerStart)
{
    root->show();
    int loads = 0;
    auto* footer = LoadMoreFooter::install(list, &owner, [&] { ++loads; });
    // Installing the footer adds its height to the scrollable range: 1200 + kHeight − 500.
    EXPECT_EQ(list->maximumContentOffset().y(), 1200 + LoadMoreFooter::kHeight - 500);

    // Moving in code does not load; a finger moving to the end does.
    list->setContentOffset(QPointF(0, 744));
    EXPECT_EQ(loads, 0);
    list->setContentOffset(QPointF(0, 0));
    drag(QPointF(100, 450), QPointF(100, 50));
    EXPECT_EQ(loads, 0);
    // The first 400-point drag from offset 0 stops short of the end; the second carries the list
    // to it, so only then does the footer load.
    drag(QPointF(100, 450), QPointF(100, 50));
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(footer->isRefreshing());
    Touch::up(list, QPointF(100, 50));
    Clock::advance(1.0);
    // While the footer is still refreshing, another drag towards the end starts no second load.
    drag(QPointF(100, 300), QPointF(100, 100));
    Touch::up(list, QPointF(100, 100));
    EXPECT_EQ(loads, 1);

    footer->endRefreshing();
    // More rows came in; the next time the end is reached loads again.
    list->setContentSize(QSizeF(375, 2000));
    drag(QPointF(100, 480), QPointF(100, 20));
    Touch::up(list, QPointF(100, 20));
    Clock::advance(3.0);
    EXPECT_EQ(loads, 1);
    // Dragging up to four more times until a load happens keeps the test from depending on exactly
    // which drag reaches the new end; the check below requires exactly one more load.
    for (int i = 0; i < 4 && loads == 1; ++i) {
        drag(QPointF(100, 480), QPointF(100, 20));
        Touch::up(list, QPointF(100, 20));
        Clock::advance(3.0);
    }
    EXPECT_EQ(loads, 2);
}
