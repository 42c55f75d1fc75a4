// The picture carousel: its pages, paging on the timer, the drag, taps, and its
// picture cache (against the stand-in's pictures).
#include "common/banners/ImageScrollView.h"
#include "platform/core/time/Clock.h"
#include "platform/core/system/Digest.h"
#include "platform/core/time/Timer.h"
#include "platform/net/HttpTask.h"
#include "platform/net/ImageDownloader.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/view/ScrollView.h"
#include "platform/ui/view/Touch.h"
#include "platform/ui/view/Window.h"
#include "standin/Standin.h"
#include "tests/support/Settled.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>
#include <memory>

using testing_support::waitUntil;

namespace {

class ImageScrollViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(standin_.start());
        window_ = std::make_unique<kit::Window>();
        window_->makeKeyAndVisible();
    }
    void TearDown() override
    {
        kit::Clock::advance(1.0);
        window_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ImageScrollView* carousel(const QStringList& pics)
    {
        auto* view = new ImageScrollView(QRectF(0, 0, 375, 170));
        window_->addSubview(view);
        view->setPics(pics);
        view->reloadView();
        return view;
    }
    QStringList pictures(int n)
    {
        QStringList out;
        const auto posts = standin_.posts().posts();
        for (int i = 0; i < n; ++i)
            out << standin_.api().url(posts[i].picture);
        return out;
    }
    static double x(ImageScrollView* v) { return v->imgScrollView()->contentOffset().x(); }
    static bool allShown(ImageScrollView* v)
    {
        const auto shown = v->slotViews();
        return std::all_of(shown.begin(), shown.end(), [](kit::ImageView* i) { return !i->image().isNull(); });
    }

    testing_support::VirtualClock clock_;
    standin::Standin standin_;
    std::unique_ptr<kit::Window> window_;
};

TEST_F(ImageScrollViewTest, FourPicturesCycleThroughFiveSlots)
{
    auto* view = carousel(pictures(4));
    ASSERT_EQ(view->slotViews().size(), 5);
    EXPECT_EQ(view->slotViews()[0]->frame(), QRectF(0, 0, 375, 170));
    EXPECT_EQ(view->slotViews()[4]->frame(), QRectF(4 * 375, 0, 375, 170));
    EXPECT_EQ(view->imgScrollView()->contentSize(), QSizeF(5 * 375, 0));
    EXPECT_DOUBLE_EQ(x(view), 375);
    EXPECT_EQ(view->pageControl()->numberOfPages(), 4);
    EXPECT_EQ(view->pageControl()->currentPage(), 0);

    // Each firing slides one picture on in 0.5 s; after the last picture
    // (slot 4) the carousel jumps to slot 0, which shows the same picture.
    struct Step {
        double slot;
        int dot;
    };
    const Step steps[] = {{2, 1}, {3, 2}, {0, 3}, {1, 0}};
    for (const Step& s : steps) {
        kit::Clock::advance(3.0);
        kit::Clock::advance(0.6);
        EXPECT_DOUBLE_EQ(x(view), s.slot * 375) << s.dot;
        EXPECT_EQ(view->pageControl()->currentPage(), s.dot);
        EXPECT_EQ(view->curIndex(), s.dot);
    }

    // Slot 0 shows the last picture, slot 1 the first.
    ASSERT_TRUE(waitUntil([&] { return allShown(view); }, 10));
    EXPECT_EQ(view->slotViews()[0]->image().image(), view->slotViews()[4]->image().image());
}

TEST_F(ImageScrollViewTest, NoneOrOnePictureNeedsNoTimer)
{
    auto* none = carousel({});
    EXPECT_TRUE(none->slotViews().isEmpty());
    EXPECT_EQ(none->time(), nullptr);

    auto* one = carousel(pictures(1));
    ASSERT_EQ(one->slotViews().size(), 1);
    EXPECT_DOUBLE_EQ(x(one), 0);
    EXPECT_EQ(one->pageControl()->numberOfPages(), 1);
    EXPECT_EQ(one->time(), nullptr);
    kit::Clock::advance(10.0);
    EXPECT_DOUBLE_EQ(x(one), 0);
}

TEST_F(ImageScrollViewTest, TapsReportThePictureShown)
{
    auto* view = carousel(pictures(4));
    kit::Touch::tap(view->imgScrollView()); // before any callback: nothing
    QList<int> taps;
    view->returnIndex([&](int i) { taps << i; });
    kit::Touch::tap(view->imgScrollView());
    kit::Clock::advance(3.6);
    kit::Touch::tap(view->imgScrollView());
    EXPECT_EQ(taps, QList<int>({0, 1}));
}

TEST_F(ImageScrollViewTest, DraggingBackFromTheFirstPictureLandsOnTheLast)
{
    auto* view = carousel(pictures(4));
    kit::ScrollView* pager = view->imgScrollView();
    kit::Touch::down(pager, QPointF(100, 80));
    EXPECT_NE(view->time(), nullptr);
    kit::Touch::move(pager, QPointF(200, 80));
    EXPECT_EQ(view->time(), nullptr); // no timer while the finger drags
    kit::Touch::move(pager, QPointF(300, 80));
    kit::Touch::up(pager, QPointF(300, 80));
    kit::Clock::advance(1.0);
    EXPECT_DOUBLE_EQ(x(view), 4 * 375);
    EXPECT_EQ(view->curIndex(), 3);
    EXPECT_EQ(view->pageControl()->currentPage(), 3);
    EXPECT_NE(view->time(), nullptr);
}

TEST_F(ImageScrollViewTest, ReloadingStartsAfreshAndTheTimerGoesWithTheView)
{
    auto* view = carousel(pictures(4));
    view->setPics(pictures(2));
    view->reloadView();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(view->slotViews().size(), 3);
    EXPECT_EQ(view->imgScrollView()->contentView()->subviews().size(), 3);
    EXPECT_EQ(view->pageControl()->numberOfPages(), 2);
    EXPECT_EQ(view->findChildren<kit::Timer*>().size(), 1);

    QList<int> taps;
    view->returnIndex([&](int i) { taps << i; });
    kit::Touch::tap(view->imgScrollView());
    EXPECT_EQ(taps.size(), 1); // one tap handler, not two

    QPointer<kit::Timer> timer = view->time();
    delete view;
    EXPECT_TRUE(timer.isNull());
    kit::Clock::advance(10.0); // nothing runs on the gone carousel
}

TEST_F(ImageScrollViewTest, PicturesAreCachedUnderTheMD5OfTheirURL)
{
    const QString url = pictures(1).first();
    const QString name = ImageScrollView::md5(url);
    EXPECT_EQ(name, kit::Digest::md5HexUpper(url));
    EXPECT_EQ(name.size(), 32);
    EXPECT_EQ(name, name.toUpper());
    QFile::remove(ImageScrollView::cachePath(name));

    auto* first = carousel({url});
    ASSERT_TRUE(waitUntil([&] { return allShown(first) && QFile::exists(ImageScrollView::cachePath(name)); }, 10));
    EXPECT_FALSE(ImageScrollView::getImageWithName(name).isNull());
    EXPECT_EQ(standin_.api().requestCount(standin_.posts().posts()[0].picture), 1);

    // Later carousels read the file, without the network.
    standin_.api().refuseConnections();
    auto* second = carousel({url});
    ASSERT_TRUE(waitUntil([&] { return allShown(second); }, 10));
    EXPECT_EQ(standin_.api().requestCount(standin_.posts().posts()[0].picture), 1);

    // A file that does not decode counts as missing.
    QFile broken(ImageScrollView::cachePath(name));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    EXPECT_TRUE(ImageScrollView::getImageWithName(name).isNull());
}

// The cache file is read and decoded off the main thread: the page is empty
// when the carousel has been built, and its picture comes back through the
// main queue, without the network.
TEST_F(ImageScrollViewTest, CacheFilesAreReadOffTheMainThread)
{
    const QString url = pictures(1).first();
    const QString name = ImageScrollView::md5(url);
    QImage picture(375, 170, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(ImageScrollView::saveImage(picture, name));

    auto* view = carousel({url});
    ASSERT_EQ(view->slotViews().size(), 1);
    EXPECT_TRUE(view->slotViews()[0]->image().isNull());
    ASSERT_TRUE(waitUntil([&] { return allShown(view); }, 10));
    const QColor shown = view->slotViews()[0]->image().image().pixelColor(10, 10);
    EXPECT_GT(shown.red(), 200);
    EXPECT_LT(shown.green(), 60);
    EXPECT_EQ(standin_.api().requestCount(standin_.posts().posts()[0].picture), 0);
}

// The carousel's downloads are the kit's HTTP requests: the fences see them,
// and once they have settled every page shows its picture.
TEST_F(ImageScrollViewTest, PicturesComeThroughTheFencedPictureClient)
{
    const QStringList urls = pictures(4);
    for (const QString& url : urls)
        QFile::remove(ImageScrollView::cachePath(ImageScrollView::md5(url)));
    auto* view = carousel(urls);
    EXPECT_EQ(kit::HttpTask::pendingCount(), 4);
    ASSERT_TRUE(testing_support::settled());
    EXPECT_TRUE(allShown(view));
    EXPECT_EQ(kit::ImageDownloader::shared()->activeCount(), 0);
    // Gone with its carousel: nothing is left under way.
    auto* second = carousel({standin_.api().url("static/post/none.jpg")});
    EXPECT_EQ(kit::HttpTask::pendingCount(), 1);
    delete second;
    EXPECT_EQ(kit::HttpTask::pendingCount(), 0);
}

TEST_F(ImageScrollViewTest, OnlyWebPicturesAreFetched)
{
    // A local picture file is not read through the carousel.
    const QString local = QDir::temp().filePath("veltora-carousel-local.jpg");
    QImage(10, 10, QImage::Format_RGB32).save(local, "JPEG");
    auto* view = carousel({QUrl::fromLocalFile(local).toString(), "not a url at all", pictures(1).first()});
    ASSERT_TRUE(waitUntil([&] { return !view->slotViews()[3]->image().isNull(); }, 10));
    // The web picture came over the network; a local file would have been
    // read sooner, and its picture shown by the same main-queue hop.
    ASSERT_TRUE(testing_support::mainQueueFence());
    EXPECT_TRUE(view->slotViews()[1]->image().isNull());
    EXPECT_TRUE(view->slotViews()[2]->image().isNull());
    EXPECT_DOUBLE_EQ(view->slotViews()[1]->borderWidth(), 0.3);
    QFile::remove(local);
}

} // namespace
