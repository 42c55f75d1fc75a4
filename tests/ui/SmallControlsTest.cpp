/*
 * Tests three small pieces. A large white spinner steps on the kit clock only while animating, and
 * keeps stepping while the clock tracks. A tap recognizer fires alongside a table's row selection
 * and a button's action rather than taking the touch from them. The image loader shows a cached
 * picture at once and keeps the placeholder when a download fails. OneSection supplies three rows,
 * reusing a dequeued cell when one is available or making a new one, and counts selections.
 */
#include "platform/core/time/Clock.h"
#include "platform/net/ImageLoader.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/ImageViewLoading.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/view/TapGestureRecognizer.h"
#include "platform/ui/view/Touch.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>

using namespace kit;

namespace {

class OneSection : public QObject, public TableViewDataSource, public TableViewDelegate {
public:
    int selections = 0;
    int numberOfRows(TableView*, int) override { return 3; }
    TableViewCell* cellForRow(TableView* t, const IndexPath&) override
    {
        // When dequeueReusableCell returns null, a fresh cell is made with the same identifier so
        // later calls can reuse it.
        auto* cell = t->dequeueReusableCell("c");
        return cell ? cell : new TableViewCell("c");
    }
    void didSelectRow(TableView*, const IndexPath&) override { ++selections; }
};

} // namespace

TEST(ActivityIndicatorView, LargeWhiteSpinnerTurnsOnTheKitClockOnlyWhileAnimating)
{
    testing_support::VirtualClock clock;
    ActivityIndicatorView spinner(ActivityIndicatorView::Style::WhiteLarge);
    EXPECT_EQ(spinner.frame().size(), QSizeF(37, 37));
    EXPECT_TRUE(spinner.isViewHidden());
    spinner.startAnimating();
    EXPECT_FALSE(spinner.isViewHidden());
    // Tracking is switched on around the advance to check that the spinner keeps stepping while
    // the clock tracks; 0.5 s yields six steps.
    Clock::setTracking(true); // it keeps turning while the user scrolls
    Clock::advance(0.5);
    Clock::setTracking(false);
    EXPECT_EQ(spinner.step(), 6);
    spinner.stopAnimating();
    Clock::advance(1.0);
    // Once stopped, the step stays at 6 however far the clock moves on.
    EXPECT_EQ(spinner.step(), 6);
    EXPECT_TRUE(spinner.isViewHidden());
}

TEST(TapGestureRecognizer, FiresWithoutTakingTheTouchFromTheViewOrItsControls)
{
    testing_support::VirtualClock clock;
    View root(QRectF(0, 0, 375, 667));
    OneSection rows;
    auto* table = new TableView(QRectF(0, 0, 375, 300), TableView::Style::Plain, &root);
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    table->reloadData();
    int taps = 0;
    TapGestureRecognizer::attach(table, &root, [&] { ++taps; });

    auto* panel = new View(QRectF(0, 400, 375, 200), &root);
    int panelTaps = 0, buttonTaps = 0;
    TapGestureRecognizer::attach(panel, &root, [&] { ++panelTaps; });
    auto* button = new Button(panel);
    button->setFrame(QRectF(10, 10, 60, 40));
    button->addAction(Control::TouchUpInside, [&](Control*) { ++buttonTaps; });
    root.show();

    // A tap at y = 60 lands on a row, so the table selects it as well as the recognizer firing.
    Touch::tap(table, QPointF(100, 60));
    Clock::advance(0.01);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(rows.selections, 1); // the table still got its tap

    // An 80-point drag counts as no tap for the recognizer.
    Touch::down(table, QPointF(100, 200)); // a drag is no tap
    Touch::move(table, QPointF(100, 120));
    Touch::up(table, QPointF(100, 120));
    Clock::advance(0.01);
    EXPECT_EQ(taps, 1);

    Touch::tap(panel, QPointF(200, 150)); // on the plain view
    Touch::tap(button);                   // on its control
    Clock::advance(0.01);
    EXPECT_EQ(panelTaps, 1);
    EXPECT_EQ(buttonTaps, 1);
}

TEST(ImageViewLoading, ShowsThePlaceholderThenTheCachedPictureAndKeepsThePlaceholderOnFailure)
{
    ImageCache cache("ImageViewLoadingTest");
    ImageDownloader downloader;
    ImageLoader loader(&cache, &downloader);
    ImageViewLoading::setLoader(&loader);
    QImage red(4, 4, QImage::Format_ARGB32);
    red.fill(Qt::red);
    // The picture is stored in the cache under the URL it is later asked for, so setImage finds it
    // there.
    cache.store(red, "http://pictures.test/red.png", false);
    QImage grey(2, 2, QImage::Format_ARGB32);
    grey.fill(Qt::gray);
    const Image placeholder(grey);

    ImageView view;
    ImageViewLoading::setImage(&view, QUrl("http://pictures.test/red.png"), placeholder);
    EXPECT_EQ(view.image().image().pixelColor(0, 0), QColor(Qt::red));

    // A download from port 1 on the loopback address fails, so the placeholder is shown at once
    // and is still there after the downloader goes idle.
    ImageViewLoading::setImage(&view, QUrl("http://127.0.0.1:1/nothing.png"), placeholder);
    EXPECT_EQ(view.image(), placeholder);
    testing_support::waitUntil([&] { return downloader.activeCount() == 0; }, 10);
    EXPECT_EQ(view.image(), placeholder);
    // Clearing the static loader keeps later code from using this local loader after it is
    // destroyed.
    ImageViewLoading::setLoader(nullptr);
}
