// The popover menu: geometry by arrow type, rows, the weak delegate, and
// closing by a touch outside the box.
#include "common/widgets/XTPopView.h"
#include "platform/core/time/Clock.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/view/Touch.h"
#include "platform/ui/view/Window.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QPointer>
#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(XTPopViewGeometryTest, BoxAndArrowFollowTheType)
{
    struct Case {
        int type;
        QPointF tip;
        QSizeF size;
        QPointF start;
        QRectF box;
        QPolygonF arrow;
    };
    // Type 2 starts 5 below the tip at (300, 69), and the box ends 15 right of the tip: 300 + 15 −
    // 130 = 185. Type 1 centres the box under the tip, 160 − 65 = 95. Type 10 puts the box left of
    // a start 5 left of the tip, 195 − 100 = 95, centred in height, 300 − 40 = 260. Types 12 and
    // −1 put the box's corner at the tip and draw no arrow.
    const Case cases[] = {
        {1, {160, 100}, {130, 120}, {160, 105}, {95, 105, 130, 120}, QPolygonF({{160, 100}, {165, 105}, {155, 105}})},
        {2, {300, 64}, {130, 120}, {300, 69}, {185, 69, 130, 120}, QPolygonF({{300, 64}, {305, 69}, {295, 69}})},
        {10, {200, 300}, {100, 80}, {195, 300}, {95, 260, 100, 80}, QPolygonF({{200, 300}, {195, 295}, {195, 305}})},
        {0, {50, 50}, {100, 80}, {50, 55}, {35, 55, 100, 80}, QPolygonF({{50, 50}, {55, 55}, {45, 55}})},
        {4, {200, 300}, {100, 80}, {200, 295}, {150, 215, 100, 80}, QPolygonF({{200, 300}, {195, 295}, {205, 295}})},
        {8, {20, 300}, {100, 80}, {25, 300}, {25, 235, 100, 80}, QPolygonF({{20, 300}, {25, 295}, {25, 305}})},
        {12, {20, 30}, {100, 80}, {20, 30}, {20, 30, 100, 80}, QPolygonF()},
        {-1, {20, 30}, {100, 80}, {20, 30}, {20, 30, 100, 80}, QPolygonF()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(XTPopView::startPoint(c.type, c.tip), c.start) << c.type;
        EXPECT_EQ(XTPopView::finalBox(c.type, c.tip, c.size.width(), c.size.height()), c.box) << c.type;
        EXPECT_EQ(XTPopView::arrow(c.type, c.tip), c.arrow) << c.type;
    }
}

// Records, in order, every row index the pop view passes to its delegate.
class Chooser : public QObject, public selectIndexPathDelegate {
public:
    void selectIndexPathRow(long index) override { rows << int(index); }
    QList<int> rows;
};

class XTPopViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window_ = std::make_unique<kit::Window>();
        window_->makeKeyAndVisible();
    }
    void TearDown() override
    {
        // One virtual second lets any open or close animation end. The deferred-delete flush then
        // frees views scheduled for deletion when the window went, before the next test starts.
        kit::Clock::advance(1.0);
        window_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    XTPopView* open(int type = 2, double rowHeight = 40)
    {
        // Tip (300, 64), box 130 × 120, type 2: once open, the box sits at (185, 69), as the
        // geometry table gives.
        auto* pop = new XTPopView(QPointF(300, 64), 130, 120, type, Qt::white);
        pop->setDataArray({"期货", "现货", "股票"});
        pop->setImages({"发起群聊", "添加朋友", "扫一扫"});
        pop->setFontSize(13);
        // A row height of 0 is passed through as it is; the first test shows that it ends up as
        // 44.
        pop->setRow_height(rowHeight);
        pop->setTitleTextColor(Qt::black);
        // popView adds the menu to the key window, which is why the fixture makes its window key
        // first.
        pop->popView();
        return pop;
    }

    testing_support::VirtualClock clock_;
    std::unique_ptr<kit::Window> window_;
};

TEST_F(XTPopViewTest, OpensOutOfTheArrowAndShowsItsRows)
{
    XTPopView* pop = open();
    EXPECT_EQ(pop->superview(), window_.get());
    // The menu covers the whole 375 × 667 window, so a touch anywhere reaches it.
    EXPECT_EQ(pop->frame(), QRectF(0, 0, 375, 667));
    // The rows stay hidden while the box grows out of the arrow. At 0.1 s it is still narrower
    // than 130, and by 0.4 s it has its final frame and shows the rows.
    EXPECT_TRUE(pop->tableView()->isViewHidden());
    kit::Clock::advance(0.1);
    EXPECT_LT(pop->backGoundView()->presentationFrame().width(), 130);
    kit::Clock::advance(0.3);
    EXPECT_EQ(pop->backGoundView()->frame(), QRectF(185, 69, 130, 120));
    EXPECT_FALSE(pop->tableView()->isViewHidden());
    EXPECT_EQ(pop->tableView()->numberOfRows(0), 3);
    EXPECT_DOUBLE_EQ(pop->tableView()->rectForRow(kit::IndexPath{0, 1}).height(), 40);
    // The table is 5 narrower than the box, which leaves the margin the outside-touch test taps
    // on.
    EXPECT_EQ(pop->tableView()->frame().width(), 125);

    XTPopView* defaultRows = open(2, 0);
    kit::Clock::advance(0.5);
    EXPECT_DOUBLE_EQ(defaultRows->tableView()->rectForRow(kit::IndexPath{0, 1}).height(), 44);
}

TEST_F(XTPopViewTest, ARowGoesToTheDelegateAndTheMenuStays)
{
    XTPopView* pop = open();
    auto chooser = std::make_unique<Chooser>();
    pop->setDelegate(chooser.get());
    kit::Clock::advance(0.5);
    // A tap on the third row passes index 2 and leaves the menu on the window.
    kit::Touch::tap(pop->tableView()->cellForRow(kit::IndexPath{0, 2}));
    EXPECT_EQ(chooser->rows, QList<int>({2}));
    EXPECT_EQ(pop->superview(), window_.get());

    // The delegate is a weak link: once it has gone, a row does nothing.
    chooser.reset();
    EXPECT_EQ(pop->delegate(), nullptr);
    // With no delegate the tap is dropped and the menu stays.
    kit::Touch::tap(pop->tableView()->cellForRow(kit::IndexPath{0, 0}));
    EXPECT_EQ(pop->superview(), window_.get());
}

TEST_F(XTPopViewTest, ATouchOutsideTheBoxClosesIt)
{
    QPointer<XTPopView> pop = open();
    kit::Clock::advance(0.5);
    // The box's own margin (right of the rows) keeps it open.
    kit::Touch::tap(window_.get(), QPointF(185 + 128, 69 + 60));
    kit::Clock::advance(0.5);
    ASSERT_FALSE(pop.isNull());
    EXPECT_EQ(pop->superview(), window_.get());

    // A tap outside the box starts the close at once.
    kit::Touch::tap(window_.get(), QPointF(50, 400));
    kit::Clock::advance(0.1);
    // Flushing deferred deletes mid-animation shows the menu is not deleted before its close
    // animation has ended.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(pop.isNull()); // shrinking into the arrow, rows gone
    EXPECT_TRUE(pop->backGoundView()->subviews().isEmpty());
    EXPECT_LT(pop->backGoundView()->presentationFrame().width(), 130);
    kit::Clock::advance(0.3);
    // After 0.4 s in all the close has ended and the menu has been deleted, which the QPointer
    // sees.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(pop.isNull());
}

TEST_F(XTPopViewTest, AnUnknownTypeShowsTheBoxWithoutArrowAndStillCloses)
{
    // Type 12 has no arrow, so the box's corner stands at the tip. Its rows stay hidden even after
    // the open time, yet a touch outside still closes and deletes it.
    QPointer<XTPopView> pop = open(12);
    kit::Clock::advance(0.5);
    EXPECT_EQ(pop->backGoundView()->frame(), QRectF(300, 64, 130, 120));
    EXPECT_TRUE(pop->tableView()->isViewHidden());
    kit::Touch::tap(window_.get(), QPointF(50, 400));
    kit::Clock::advance(0.5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(pop.isNull());
}

} // namespace
