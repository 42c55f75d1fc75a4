/*
 * Exercises view and image helpers: frame setters, images found by name, bar-button items, a
 * button countdown and the search bar's icon box. The NamedImages fixture writes small PNG files
 * into a temporary directory and puts it first on the image search path, so helpers given an image
 * name load those files. Afterwards it restores the old paths and empties the image cache, so its
 * images do not reach other tests.
 */
#include "common/helpers/ButtonCountdown.h"
#include "common/widgets/JXBarButtonItem.h"
#include "common/widgets/JXSearchBar.h"
#include "platform/core/time/Clock.h"
#include "platform/ui/graphics/Color.h"
#include "platform/ui/controls/ImageView.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/TestSupport.h"
#include "common/helpers/ViewFrame.h"
#include "common/helpers/XHImage.h"
#include "platform/ui/view/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/view/Touch.h"
#include "platform/ui/view/View.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

TEST(ViewFrameTest, SettersChangeOnlyWhatTheyName)
{
    kit::View v(QRectF(10, 20, 100, 50));
    // A right edge of 200 with width 100 moves x from 10 to 100; width and y stay.
    ViewFrame::setRight(&v, 200);
    EXPECT_EQ(v.frame(), QRectF(100, 20, 100, 50));
    ViewFrame::setBottom(&v, 100);
    EXPECT_EQ(v.frame(), QRectF(100, 50, 100, 50));
    // setW changes only the width, keeping x at 100, so the right edge moves to 130.
    ViewFrame::setW(&v, 30);
    EXPECT_EQ(v.frame(), QRectF(100, 50, 30, 50));
    ViewFrame::setHeight(&v, 10);
    EXPECT_EQ(v.frame(), QRectF(100, 50, 30, 10));
    // Centre 15 with width 30 gives x = 15 − 15 = 0, and centre 5 with height 10 gives y = 0.
    ViewFrame::setCenterX(&v, 15);
    ViewFrame::setCenterY(&v, 5);
    EXPECT_EQ(v.frame(), QRectF(0, 0, 30, 10));
    EXPECT_EQ(ViewFrame::bottomRight(&v), QPointF(30, 10));
    EXPECT_EQ(ViewFrame::topRight(&v), QPointF(30, 0));
    EXPECT_EQ(ViewFrame::bottomLeft(&v), QPointF(0, 10));
    EXPECT_DOUBLE_EQ(ViewFrame::left(&v), ViewFrame::x(&v));
    // setLeft moves x to 12 and keeps the width of 30.
    ViewFrame::setLeft(&v, 12);
    EXPECT_EQ(v.frame(), QRectF(12, 0, 30, 10));
}

class NamedImages : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = kit::Image::searchPaths();
        QImage img(15, 9, QImage::Format_ARGB32);
        img.fill(Qt::red);
        ASSERT_TRUE(img.save(dir_.filePath("field_bg.png")));
        QImage back(12, 20, QImage::Format_ARGB32);
        back.fill(Qt::blue);
        ASSERT_TRUE(back.save(dir_.filePath("arrow.png")));
        kit::Image::setSearchPaths(QStringList{dir_.path()} + saved_);
        // Clearing the cache makes the next lookup search the new paths instead of answering with
        // images loaded earlier.
        kit::Image::clearCache();
    }
    void TearDown() override
    {
        kit::Image::setSearchPaths(saved_);
        kit::Image::clearCache();
    }
    QTemporaryDir dir_;
    QStringList saved_;
};

TEST_F(NamedImages, ResizedImageStretchesFromTheCentre)
{
    const kit::Image image = XHImage::resizedImage("field_bg");
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.isStretchable());
    // The caps are half of the 15 × 9 image, rounded down: 7 on the left and 4 on top.
    EXPECT_DOUBLE_EQ(image.capInsets().left(), 7);
    EXPECT_DOUBLE_EQ(image.capInsets().top(), 4);
    EXPECT_EQ(XHImage::originalImageWithImageName("field_bg").renderingMode(),
              kit::Image::RenderingMode::Original);
}

TEST_F(NamedImages, ImageItemFiresOnTouchDownAndTakesTheImageSize)
{
    int fired = 0;
    auto context = std::make_unique<QObject>();
    std::unique_ptr<kit::BarButtonItem> item(
        JXBarButtonItem::itemWithImageName("arrow", "arrow", context.get(), [&] { ++fired; }));
    auto* button = qobject_cast<kit::Button*>(item->customView());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->frame().size(), QSizeF(12, 20));
    button->sendActions(kit::Control::TouchDown);
    EXPECT_EQ(fired, 1);
    // A TouchUpInside after the TouchDown does not fire the image item again.
    button->sendActions(kit::Control::TouchUpInside);
    EXPECT_EQ(fired, 1);
    // The action goes with its target.
    context.reset();
    button->sendActions(kit::Control::TouchDown);
    EXPECT_EQ(fired, 1);
}

TEST(JXBarButtonItemTest, TitleItemFiresOnTouchUpInside)
{
    int fired = 0;
    std::unique_ptr<kit::BarButtonItem> item(
        JXBarButtonItem::itemWithTitle("完成", JXBarButtonItem::Style::Plain, nullptr, [&] { ++fired; }));
    auto* button = qobject_cast<kit::Button*>(item->customView());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->title(), "完成");
    EXPECT_EQ(button->titleColor(kit::Control::Normal), QColor(Qt::white));
    EXPECT_GT(button->frame().width(), 0);
    button->sendActions(kit::Control::TouchDown);
    EXPECT_EQ(fired, 0);
    button->sendActions(kit::Control::TouchUpInside);
    EXPECT_EQ(fired, 1);
}

TEST(ButtonCountdownTest, CountsDownOnceASecondThenSends)
{
    testing_support::VirtualClock clock;
    kit::Button button;
    ButtonCountdown::startWithTimeInterval(&button, 5.0);
    // Advancing by zero lets the countdown's first tick run, which sets the 5s title and turns off
    // interaction.
    kit::Clock::advance(0.0);
    QStringList seen{button.title()};
    EXPECT_FALSE(button.isUserInteractionEnabled());
    for (int i = 0; i < 5; ++i) {
        kit::Clock::advance(1.0);
        seen << button.title();
    }
    // One title per virtual second from 5s down to 1s, then the final title. After that,
    // interaction returns and the background is orange.
    EXPECT_EQ(seen, QStringList({"5s", "4s", "3s", "2s", "1s", "发送"}));
    EXPECT_TRUE(button.isUserInteractionEnabled());
    EXPECT_EQ(button.backgroundColor(), kit::Color::orange());

    kit::Button zero;
    // An interval of zero skips the counting and shows the final title after the first tick.
    ButtonCountdown::startWithTimeInterval(&zero, 0);
    kit::Clock::advance(0.0);
    EXPECT_EQ(zero.title(), "发送");
}

TEST_F(NamedImages, SearchBarIconKeepsItsFirstSize)
{
    // The first icon is 15 x 9; a taller one later keeps the same box.
    QImage first(15, 9, QImage::Format_ARGB32);
    first.fill(Qt::green);
    ASSERT_TRUE(first.save(dir_.filePath("personal_pwd.png")));
    // The file is written after SetUp cleared the cache, so the cache is cleared again before the
    // bar is built.
    kit::Image::clearCache();
    JXSearchBar bar;
    bar.setFrame(QRectF(0, 0, 200, 40));
    bar.layoutIfNeeded();
    const QRectF box = testing_support::viewNamed<kit::ImageView>(&bar, "icon")->frame();
    // y 15.5 centres the 9-high box in the 40-high bar: (40 − 9) / 2.
    EXPECT_EQ(box, QRectF(0, 15.5, 25, 9));
    // The new image is taller and narrower, but the frame set for the first icon stays; only the
    // image changes.
    bar.setIconName("arrow"); // 12 x 20
    bar.layoutIfNeeded();
    EXPECT_EQ(testing_support::viewNamed<kit::ImageView>(&bar, "icon")->frame(), box);
    EXPECT_EQ(testing_support::viewNamed<kit::ImageView>(&bar, "icon")->image().size(), QSizeF(12, 20));
}
