/*
 * Tests the home screen's channel bar (KTHomeSliderView), how KTHomeController loads the stored
 * channel list and swaps its child lists, and the JXBaner carousel. The bar tests call setTypes
 * directly and record each delegate callback as a (type, index) pair, so counting calls shows when
 * a selection is reported. HomeScreenTest uses HomeFixture's routed server and rewrites the file
 * at KTChannelFiles::selectedPath() between appearances; appearAgain() makes the controller read
 * it again. The banner tests run on a VirtualClock, so timed page moves happen only when
 * kit::Clock advances.
 */
#include "common/banners/JXBaner.h"
#include "content/home/KTChannelFiles.h"
#include "content/home/KTHomeController.h"
#include "content/home/KTHotController.h"
#include "content/home/KTStockController.h"
#include "platform/core/time/Clock.h"
#include "platform/core/data/PropertyList.h"
#include "platform/ui/view/Window.h"
#include "tests/app/HomeFixture.h"

#include <QFile>
#include <memory>

using testing_support::waitUntil;

namespace {

// One channel entry as the bar and the stored file hold it; the bar reads the type string back as
// an int, so "1002" becomes btnType 1002.
QVariantMap channel(const QString& title, const QString& type)
{
    return QVariantMap{{"title", title}, {"type", type}};
}

// Records each selection callback in order; tests compare calls.size() before and after a rebuild
// to see whether it reported anything.
class RecordingDelegate : public QObject, public HomeSliderViewDelegate {
public:
    void homeSliderViewDidSelectItemTypeAtIndex(KTHomeSliderView*, int type, int index) override
    {
        calls.append({type, index});
    }
    QList<QPair<int, int>> calls;
};

QStringList titles(KTHomeSliderView& bar)
{
    QStringList out;
    for (auto* b : bar.selectTypes())
        out << b->title();
    return out;
}

TEST(HomeChannelBar, RebuildKeepsTheSelectedTypeWithoutASecondCallAndFallsBackToTheFirst)
{
    KTHomeSliderView bar(QRectF(0, 0, 375, 35));
    RecordingDelegate delegate;
    bar.setDelegate(&delegate);

    bar.setTypes(KTHomeController::defaultChannelTypes());
    EXPECT_EQ(titles(bar), QStringList({"热门", "股票", "期货", "贵金属"}));
    ASSERT_EQ(delegate.calls.size(), 1);
    // Setting the defaults selects and reports the first channel: type 1000 at index 0.
    EXPECT_EQ(delegate.calls.last(), qMakePair(1000, 0));

    bar.typeBtnClick(bar.selectTypes().at(2));
    ASSERT_EQ(delegate.calls.size(), 2);
    EXPECT_EQ(delegate.calls.last(), qMakePair(1002, 2));

    // A new order that still holds 期货: it stays selected, nobody is told.
    bar.setTypes({channel("期货", "1002"), channel("热门", "1000"), channel("生活", "2000")});
    EXPECT_EQ(delegate.calls.size(), 2);
    ASSERT_NE(bar.selectBtn(), nullptr);
    // Selection follows the type, not the position: 1002 moves from index 2 to index 0, its new
    // tag, and only one button stays selected.
    EXPECT_EQ(bar.selectBtn()->btnType(), 1002);
    EXPECT_EQ(bar.selectBtn()->tag(), 0);
    int selected = 0;
    for (auto* b : bar.selectTypes())
        selected += b->isSelected() ? 1 : 0;
    EXPECT_EQ(selected, 1);

    // 期货 gone: the first channel is selected and reported.
    bar.setTypes({channel("生活", "2000"), channel("股票", "1001")});
    ASSERT_EQ(delegate.calls.size(), 3);
    EXPECT_EQ(delegate.calls.last(), qMakePair(2000, 0));
    EXPECT_TRUE(bar.selectTypes().first()->isSelected());
    EXPECT_FALSE(bar.selectTypes().last()->isSelected());
    // Two channels ask for half the bar's scrolling width.
    EXPECT_DOUBLE_EQ(bar.scrollView()->contentSize().width(), 2 * (375 - 44) / 4.0);

    // An empty or malformed list leaves a bar without a selection, and
    // nobody is told.
    bar.setTypes({});
    EXPECT_TRUE(bar.selectTypes().isEmpty());
    EXPECT_EQ(bar.selectBtn(), nullptr);
    // These two malformed entries still build two buttons and do report a selection: type 0 at
    // index 0, bringing the calls to four.
    bar.setTypes({QVariant("junk"), QVariant(42)});
    EXPECT_EQ(bar.selectTypes().size(), 2);
    EXPECT_EQ(delegate.calls.size(), 4);
    EXPECT_EQ(delegate.calls.last(), qMakePair(0, 0));
}

TEST(HomeChannelBar, StoredListOrDefaultChannels)
{
    const QString path = KTChannelFiles::selectedPath();
    QFile::remove(path);
    // loadChannelTypes reads the plist at selectedPath(); with no file there it returns the
    // defaults.
    EXPECT_EQ(KTHomeController::loadChannelTypes(), KTHomeController::defaultChannelTypes());

    const QVariantList stored{channel("生活", "2000"), channel("股票", "1001")};
    ASSERT_TRUE(kit::PropertyList::write(path, stored));
    EXPECT_EQ(KTHomeController::loadChannelTypes(), stored);

    // An emptied or unreadable file gives the defaults.
    ASSERT_TRUE(kit::PropertyList::write(path, QVariantList{}));
    EXPECT_EQ(KTHomeController::loadChannelTypes(), KTHomeController::defaultChannelTypes());
    // One cut short is set aside as damaged.
    ASSERT_TRUE(testing_support::writeFileBytes(path, "<plist><array><dict><key>title"));
    EXPECT_EQ(KTHomeController::loadChannelTypes(), KTHomeController::defaultChannelTypes());
    // The cut-short file is moved aside byte for byte under the same path plus .bad, and the copy
    // is removed here so a later run does not find it.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(testing_support::fileBytes(path + ".bad"), "<plist><array><dict><key>title");
    QFile::remove(path + ".bad");
}

class HomeScreenTest : public HomeFixture {
protected:
    // A disappear followed by an appear, both unanimated, as when the screen is returned to; the
    // controller rereads the channel file on appearing.
    void appearAgain()
    {
        home_->beginAppearanceTransition(false, false);
        home_->endAppearanceTransition();
        home_->beginAppearanceTransition(true, false);
        home_->endAppearanceTransition();
    }
    void TearDown() override
    {
        // One virtual second lets pending animations finish before the window and its controllers
        // are destroyed; the fixture then restores the account and base URL.
        kit::Clock::advance(1.0);
        window_.reset();
        HomeFixture::TearDown();
    }
    std::unique_ptr<kit::Window> window_;
    KTHomeController* home_ = nullptr;
};

TEST_F(HomeScreenTest, FirstStartShowsTheHotListAndAnEditedListIsReadOnReturn)
{
    QFile::remove(KTChannelFiles::selectedPath());
    home_ = new KTHomeController;
    window_ = std::make_unique<kit::Window>();
    window_->setRootViewController(home_);
    window_->makeKeyAndVisible();
    kit::Clock::advance(0.05);

    auto* hot = qobject_cast<KTHotController*>(home_->shownChild());
    ASSERT_NE(hot, nullptr);
    EXPECT_TRUE(hot->isAppeared());
    // Only the list on show has been set up.
    for (auto* child : home_->childViewControllers())
        EXPECT_EQ(child->isViewLoaded(), child == hot);
    // Four rooms match HomeFixture's default hotCount.
    ASSERT_TRUE(waitUntil([&] { return hot->bases().size() == 4; }));

    // Same channel still shown in a new order: the list is kept as it is.
    kit::PropertyList::write(KTChannelFiles::selectedPath(),
                             QVariantList{channel("股票", "1001"), channel("热门", "1000")});
    ASSERT_TRUE(testing_support::httpSettled());
    const int hotRequests = standin_.api().requestCount(HotPath);
    appearAgain();
    EXPECT_EQ(home_->shownChild(), hot);
    EXPECT_EQ(home_->sliderView()->selectBtn()->tag(), 1);
    ASSERT_TRUE(testing_support::httpSettled());
    // The hot channel moved to index 1 yet stays shown, and no new hot request went out, so its
    // list was not reloaded.
    EXPECT_EQ(standin_.api().requestCount(HotPath), hotRequests);

    // The hot channel gone: the first channel's list comes on, the hot list
    // hears it has gone.
    kit::PropertyList::write(KTChannelFiles::selectedPath(),
                             QVariantList{channel("股票", "1001"), channel("手填", "3000")});
    appearAgain();
    auto* stock = qobject_cast<KTStockController*>(home_->shownChild());
    ASSERT_NE(stock, nullptr);
    EXPECT_TRUE(stock->isAppeared());
    EXPECT_FALSE(hot->isAppeared());
    // The stock list's view is placed inside the content controller's content view.
    EXPECT_EQ(stock->view()->parentWidget(), home_->contentVc()->contentView());

    // A channel not in the table selects nothing: the stock list stays.
    home_->sliderView()->typeBtnClick(home_->sliderView()->selectTypes().at(1));
    EXPECT_EQ(home_->shownChild(), stock);
    QFile::remove(KTChannelFiles::selectedPath());
}

TEST(JXBanerTest, TimerMovesEveryTwoSecondsAndWrapsToTheFirstBanner)
{
    testing_support::VirtualClock clock;
    // Three banners in a 320-wide view: each 2 s tick moves one page width, so after the third
    // banner the offset goes back to 0.
    JXBaner baner(QRectF(0, 0, 320, 160));
    baner.setBanerArray({QVariantMap{{"imageurl", ""}, {"navtype", "a"}}, QVariantMap{{"navtype", "b"}},
                         QVariantMap{{"navtype", "c"}}});
    ASSERT_EQ(baner.baners().size(), 3);
    EXPECT_EQ(baner.pageControl()->numberOfPages(), 3);

    struct Step {
        double x;
        int page;
    } steps[] = {{320, 1}, {640, 2}, {0, 0}, {320, 1}};
    for (const Step& s : steps) {
        kit::Clock::advance(2.0);
        kit::Clock::advance(0.5); // the animated move lands
        EXPECT_NEAR(baner.mainView()->contentOffset().x(), s.x, 0.01);
        EXPECT_EQ(baner.pageControl()->currentPage(), s.page);
    }
    // Offsets answer the nearest dot.
    baner.mainView()->setContentOffset(QPointF(480, 0));
    EXPECT_EQ(baner.pageControl()->currentPage(), 2);
}

TEST(JXBanerTest, OneBannerStaysAndNoneChangesNothing)
{
    testing_support::VirtualClock clock;
    JXBaner one(QRectF(0, 0, 320, 160));
    one.setBanerArray({QVariantMap{{"navtype", "a"}}});
    JXBaner none(QRectF(0, 0, 320, 160));
    // 4.5 s covers two 2 s ticks: the single banner never moves, and the empty carousel shows no
    // items with dot 0.
    kit::Clock::advance(4.5);
    EXPECT_DOUBLE_EQ(one.mainView()->contentOffset().x(), 0);
    EXPECT_EQ(one.pageControl()->currentPage(), 0);
    EXPECT_EQ(none.mainView()->numberOfItems(0), 0);
    EXPECT_EQ(none.pageControl()->currentPage(), 0);
}

} // namespace
