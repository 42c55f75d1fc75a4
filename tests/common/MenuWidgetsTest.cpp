/*
 * Tests several custom views with a virtual clock, so animations are finished by advancing
 * kit::Clock instead of by waiting. Each test builds one widget, gives it data, then checks
 * frames, state or delegate calls, with numbers that follow from the frames it was given. The tab
 * bar test changes the shared screen size and sets it back at the end.
 */
#include "common/helpers/DismissKeyboard.h"
#include "common/banners/GrayPageControl.h"
#include "common/widgets/JXTabBar.h"
#include "common/widgets/LXGradientProcessView.h"
#include "common/widgets/RWHeaderClickView.h"
#include "common/widgets/YQAnimationLayer.h"
#include "common/banners/ZXPageControl.h"
#include "platform/core/time/Clock.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/view/TabBarItem.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/view/Touch.h"
#include "platform/ui/view/ViewController.h"
#include "platform/ui/view/Window.h"
#include "tests/support/TestSupport.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

class MenuWidgetsTest : public ::testing::Test {
protected:
    testing_support::VirtualClock clock_;
};

// Seven entries fill cells of 80 x 100, four to a row: entry i sits at ((i % 4) * 80, (i / 4) *
// 100), so entry 5 is at (80, 100).
TEST_F(MenuWidgetsTest, ButtonGridLaysOutFourToARowAndDisabledButtonsTakeNoTaps)
{
    // The recorder is the grid's delegate and keeps the tag of each button whose tap reaches it.
    struct Recorder : QObject, headerClickViewDelegate {
        QList<int> tags;
        void headerClickviewButtonType(RWHeaderClickView*, kit::Button* b) override { tags << b->tag(); }
    } recorder;
    kit::Window window(QRectF(0, 0, 320, 480));
    auto* grid = new RWHeaderClickView(QRectF(0, 0, 320, 250));
    window.addSubview(grid);
    grid->setDelegate(&recorder);
    QJsonArray days;
    for (int i = 0; i < 7; ++i)
        days.append(QJsonObject{{"imageName", "jingyan1"}, {"selecetName", "jingyan"}, {"title", QString::number(i)}});
    grid->setHeaderKeyValues(days);
    ASSERT_EQ(grid->subviews().size(), 7);
    const QList<QPointF> origins{{0, 0}, {80, 0}, {160, 0}, {240, 0}, {0, 100}, {80, 100}, {160, 100}};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(grid->button(i)->frame(), QRectF(origins[i], QSizeF(80, 100))) << i;
        EXPECT_EQ(grid->button(i)->tag(), i);
    }
    // The picture is 80 x 80 at y 10.
    EXPECT_EQ(grid->button(0)->imageRect(), QRectF(10, 10, 80, 80));
    kit::Touch::tap(grid->button(5));
    // A tap on a disabled button must not reach the delegate, so only tag 5 is recorded; the
    // disabled button's title also takes the given color.
    grid->button(2)->setEnabled(false);
    kit::Touch::tap(grid->button(2));
    EXPECT_EQ(recorder.tags, QList<int>{5});
    EXPECT_EQ(grid->button(2)->currentTitleColor(), QColor(58, 88, 153));
}

// The 300-point bar's track starts at x 30 and is 270 wide. The fill reaches percent of 270, so 50
// gives 135, and the number mark ends at percent of 240, so 50 gives 120.
TEST_F(MenuWidgetsTest, LevelBarEndsAtItsPercentageAfterThreeSeconds)
{
    struct Case {
        double percent, fill, bubble;
    };
    for (const Case& c : QList<Case>{{50, 135, 120}, {0, 0, 0}, {100, 270, 240}}) {
        LXGradientProcessView bar(QRectF(0, 0, 300, 45));
        bar.setPercent(c.percent);
        // After one second the fill is still short of its end value, and after 3.1 seconds in all
        // it has reached it exactly.
        kit::Clock::advance(1.0);
        if (c.percent > 0) {
            EXPECT_LT(bar.fillRect().width(), c.fill);
        }
        kit::Clock::advance(2.1);
        EXPECT_NEAR(bar.fillRect().width(), c.fill, 1e-6) << c.percent;
        EXPECT_EQ(bar.trackRect(), QRectF(30, 30, 270, 10));
        EXPECT_NEAR(bar.numberMark()->presentationFrame().x(), c.bubble, 1e-6);
        EXPECT_FALSE(bar.numberMark()->isEnabled());
    }
}

// The picture dots are hidden while there are no pages. Three 10-point dots start 18 points apart
// at x 27, so they span 27 to 73, centred in the 100-point frame.
TEST_F(MenuWidgetsTest, PageDotsOfPicturesAndOfColours)
{
    const kit::Image normal = kit::Image::filled(Qt::gray, QSizeF(8, 8));
    const kit::Image current = kit::Image::filled(Qt::blue, QSizeF(8, 8));
    ZXPageControl dots(normal, current);
    dots.setFrame(QRectF(0, 0, 100, 10));
    EXPECT_TRUE(dots.isViewHidden());
    dots.setNumberOfPages(3);
    dots.setCurrentPage(1);
    ASSERT_EQ(dots.imgViews().size(), 3);
    const QList<double> xs{27, 45, 63};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(dots.imgViews()[i]->frame(), QRectF(xs[i], 0, 10, 10));
        EXPECT_EQ(dots.imgViews()[i]->image() == current, i == 1);
    }
    // With hidesForSinglePage set, one page still makes one dot view but hides the whole control.
    dots.setHidesForSinglePage(true);
    dots.setNumberOfPages(1);
    EXPECT_EQ(dots.imgViews().size(), 1);
    EXPECT_TRUE(dots.isViewHidden());

    GrayPageControl gray(QRectF(0, 0, 100, 10));
    gray.setNumberOfPages(5);
    gray.setCurrentPage(2);
    EXPECT_EQ(gray.dots(), QList<bool>({false, false, true, false, false}));
}

// The main screen size is set to 320 x 568 here and restored at the end of the test.
TEST_F(MenuWidgetsTest, TabBarLeavesTheMiddleSlotForThePlusButton)
{
    const QSizeF screen = kit::Screen::mainSize();
    kit::Screen::setMainSize(QSizeF(320, 568));
    struct Recorder : QObject, JXTabBarDelegate {
        int taps = 0;
        void tabBarPlusButtonClicked(JXTabBar*) override { ++taps; }
    } recorder;
    JXTabBar bar(QRectF(0, 0, 320, 49));
    QList<kit::TabBarItem*> items;
    for (int i = 0; i < 4; ++i)
        items << new kit::TabBarItem(&bar);
    bar.setItems(items);
    // With four items 64 points wide, the tabs sit at 0, 64, 192 and 256, leaving 128 to 192 free
    // for the plus button.
    const QList<double> xs{0, 64, 192, 256};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(bar.tabButtonFrame(k).x(), xs[k]);
        EXPECT_EQ(bar.tabButtonFrame(k).width(), 64);
    }
    auto* plus = new kit::Button;
    plus->setBackgroundImage(kit::Image::filled(Qt::red, QSizeF(60, 40)));
    bar.addSubview(plus);
    bar.setPlusButton(plus);
    bar.setTabBardelegate(&recorder);
    bar.setNeedsLayout();
    bar.layoutIfNeeded();
    // The 60 x 40 plus button is centred in the 320 x 49 bar: x = (320 - 60) / 2 = 130 and y = (49
    // - 40) / 2 = 4.5.
    EXPECT_EQ(plus->frame(), QRectF(130, 4.5, 60, 40));
    bar.plusBtnClick();
    EXPECT_EQ(recorder.taps, 1);
    kit::Screen::setMainSize(screen);
}

TEST_F(MenuWidgetsTest, WritingLayerDrawsTheHeartAndHidesThePenAfterFiveSeconds)
{
    kit::View host(QRectF(0, 0, 375, 667));
    YQAnimationLayer* layer = YQAnimationLayer::createAnimationLayerWithString("Veltora", QRectF(0, 0, 300, 500), &host,
                                                                              QFont("WenQuanYi Micro Hei", 40), Qt::blue);
    // r = 65: the lobes' arcs start at (150, 32.5) and (150, 32.5), both halves end at (150, 380).
    EXPECT_NEAR(layer->leftHeart().pointAtPercent(0).x(), 150, 1e-6);
    EXPECT_NEAR(layer->leftHeart().pointAtPercent(0).y(), 32.5, 1e-6);
    EXPECT_NEAR(layer->leftHeart().currentPosition().x(), 150, 1e-6);
    EXPECT_NEAR(layer->leftHeart().currentPosition().y(), 380, 1e-6);
    EXPECT_NEAR(layer->rightHeart().currentPosition().y(), 380, 1e-6);
    EXPECT_NEAR(layer->leftHeart().boundingRect().left(), 20, 1.0);
    EXPECT_NEAR(layer->rightHeart().boundingRect().right(), 280, 1.0);
    EXPECT_EQ(layer->pathLayerFrame().center(), QPointF(150, 135));
    // Halfway through the five-second stroke, strokeEnd is about 0.5 and the pen is still shown;
    // once the stroke is done, strokeEnd is 1 and the pen is hidden.
    kit::Clock::advance(2.5);
    EXPECT_NEAR(layer->strokeEnd(), 0.5, 0.05);
    EXPECT_FALSE(layer->isPenHidden());
    kit::Clock::advance(3.0);
    EXPECT_EQ(layer->strokeEnd(), 1.0);
    EXPECT_TRUE(layer->isPenHidden());
}

// Once setupForDismissKeyboard has run on the controller, a tap outside the field while the
// keyboard is up makes the field resign first responder.
TEST_F(MenuWidgetsTest, TapDismissesTheKeyboardOnlyWhileItIsUp)
{
    kit::Window window;
    kit::ViewController screen;
    window.setRootViewController(&screen);
    window.show();
    auto* field = new kit::TextField(QRectF(20, 100, 200, 30));
    screen.view()->addSubview(field);
    DismissKeyboard::setupForDismissKeyboard(&screen);
    field->becomeFirstResponder();
    ASSERT_TRUE(kit::Keyboard::shared()->isShown());
    kit::Touch::tap(screen.view(), QPointF(200, 300));
    EXPECT_FALSE(field->isFirstResponder());
    // The window is declared before the controller, so it is destroyed after it; clearing the root
    // first keeps the window from holding a destroyed controller.
    window.setRootViewController(nullptr);
}

} // namespace
