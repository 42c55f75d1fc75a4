// The segmented control and the thin progress view.
#include "platform/ui/controls/ProgressView.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/view/Touch.h"
#include "platform/ui/view/Window.h"

#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace {

TEST(SegmentedControlTest, ATouchInsideASegmentSelectsItOnce)
{
    kit::Window window;
    window.makeKeyAndVisible();
    // Two segments in a 120-point frame are 60 points each, so x = 90 hits segment 1 and x = 10
    // hits segment 0.
    auto* control = new kit::SegmentedControl({"数据", "资讯"});
    control->setFrame(QRectF(20, 20, 120, 29));
    window.addSubview(control);
    QList<int> changes;
    control->addAction(kit::Control::ValueChanged,
                       [&](kit::Control* c) { changes << static_cast<kit::SegmentedControl*>(c)->selectedSegmentIndex(); });

    // A new control starts with no segment selected.
    EXPECT_EQ(control->selectedSegmentIndex(), kit::SegmentedControl::kNoSegment);
    control->setSelectedSegmentIndex(0); // in code: no event
    EXPECT_TRUE(changes.isEmpty());

    kit::Touch::tap(control, QPointF(90, 14));
    EXPECT_EQ(control->selectedSegmentIndex(), 1);
    // Tapping the segment that is already selected sends no ValueChanged, so changes records only
    // 1 and then 0.
    kit::Touch::tap(control, QPointF(90, 14)); // already selected
    kit::Touch::tap(control, QPointF(10, 14));
    EXPECT_EQ(changes, QList<int>({1, 0}));

    // A touch that moves to the other segment before lifting chooses nothing.
    kit::Touch::down(control, QPointF(10, 14));
    // Moving from segment 0 to segment 1 before lifting leaves the selection at 0.
    kit::Touch::move(control, QPointF(90, 14));
    kit::Touch::up(control, QPointF(90, 14));
    EXPECT_EQ(control->selectedSegmentIndex(), 0);

    control->setEnabled(false);
    kit::Touch::tap(control, QPointF(90, 14));
    EXPECT_EQ(control->selectedSegmentIndex(), 0);
    EXPECT_EQ(changes.size(), 2);

    // An out-of-range index clears the selection to kNoSegment rather than clamping to the last
    // segment.
    control->setSelectedSegmentIndex(5);
    EXPECT_EQ(control->selectedSegmentIndex(), kit::SegmentedControl::kNoSegment);
}

TEST(SegmentedControlTest, SegmentsShareTheWidthAndFitTheWidestTitle)
{
    kit::SegmentedControl control({"A", "一个很长的标题", "B"});
    const QSizeF natural = control.sizeThatFits({});
    EXPECT_DOUBLE_EQ(natural.height(), kit::SegmentedControl::kHeight);
    kit::SegmentedControl wide({"一个很长的标题"});
    // The natural width is at least three times the width of the widest title alone, so every
    // segment gets the widest title's width; the −1 allows for rounding.
    EXPECT_GE(natural.width(), 3 * wide.sizeThatFits({}).width() - 1);
    control.setFrame(QRectF(0, 0, 300, 29));
    // 300 points split three ways gives 100 each, so segment 1 spans x 100 to 200, and a point at
    // x = 350 lies outside every segment.
    EXPECT_EQ(control.segmentRect(1), QRectF(100, 0, 100, 29));
    EXPECT_EQ(control.segmentAt(QPointF(250, 10)), 2);
    EXPECT_EQ(control.segmentAt(QPointF(350, 10)), kit::SegmentedControl::kNoSegment);
}

TEST(ProgressViewTest, ProgressStaysWithinZeroAndOneAndFillsFromTheLeft)
{
    kit::ProgressView bar(QRectF(0, 0, 200, 2));
    bar.setBackgroundColor(Qt::black);
    bar.setProgressTintColor(QColor(0, 122, 255));
    struct Case {
        double in, out;
    };
    // Values above 1 clamp to 1, values below 0 clamp to 0, and NaN becomes 0.
    for (const Case& c : {Case{0.3, 0.3}, Case{1.5, 1.0}, Case{-2, 0}, Case{std::numeric_limits<double>::quiet_NaN(), 0}, Case{1.0, 1.0}})
        EXPECT_DOUBLE_EQ((bar.setProgress(c.in), bar.progress()), c.out) << c.in;
    EXPECT_FALSE(bar.isUserInteractionEnabled());

    bar.setProgress(0.5);
    const QImage shot = bar.grab().toImage();
    // At 0.5 of 200 points the tint fills x 0 to 100, so pixel 50 shows the tint and pixel 150
    // shows the black background.
    EXPECT_EQ(shot.pixelColor(50, 1), QColor(0, 122, 255));
    EXPECT_EQ(shot.pixelColor(150, 1), QColor(0, 0, 0));
}

} // namespace
