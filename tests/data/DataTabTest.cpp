// The data tab: the market-data page and the news feed under one switch.
#include "common/widgets/XHNavigationController.h"
#include "content/data/KTHangqingViewController.h"
#include "content/data/KTShujuViewController.h"
#include "content/data/jinshiTableViewController.h"
#include "platform/core/data/NotificationCenter.h"
#include "platform/services/Analytics.h"
#include "platform/ui/view/BarButtonItem.h"
#include "platform/ui/screens/NavigationBar.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/view/NavigationItem.h"
#include "platform/ui/controls/ProgressView.h"
#include "platform/ui/view/ScrollView.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/view/Touch.h"
#include "platform/ui/web/WebView.h"
#include "tests/data/DataFixture.h"

using testing_support::waitUntil;

namespace {

class DataTabTest : public DataFixture {
protected:
    // Returns the tab itself rather than the navigation controller given to show, so tests reach
    // its children directly.
    KTHangqingViewController* showTab()
    {
        auto* tab = new KTHangqingViewController;
        show(new XHNavigationController(tab));
        return tab;
    }
    static constexpr const char* kMarketPath = "index.php/Home/Index/veltoradata";
    // Counts every request under Api/Posts/, whatever the call, to show whether the news feed has
    // sent anything at all.
    int postRequests()
    {
        int n = 0;
        for (const auto& r : standin_.api().requests())
            n += r.path.startsWith("Api/Posts/") ? 1 : 0;
        return n;
    }
    // Taps the centre of the segment's rect, as a user would, then lets 0.05 s of virtual time
    // pass so the switch takes effect.
    void choose(kit::SegmentedControl* control, int index)
    {
        kit::Touch::tap(control, control->segmentRect(index).center());
        kit::Clock::advance(0.05);
    }
};

TEST_F(DataTabTest, OpensOnTheMarketDataPageAsTheEngineRendersIt)
{
    auto* tab = showTab();
    kit::SegmentedControl* control = tab->segment();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(tab->navigationItem()->titleView(), control);
    EXPECT_EQ(control->numberOfSegments(), 2);
    EXPECT_EQ(control->titleForSegment(0), "数据");
    EXPECT_EQ(control->titleForSegment(1), "资讯");
    EXPECT_EQ(control->selectedSegmentIndex(), 0);
    // The control is as wide as its fitting size plus 40, e.g. 120 when it fits in 80.
    EXPECT_DOUBLE_EQ(control->frame().width(), control->sizeThatFits({}).width() + 40);

    KTShujuViewController* market = tab->shuju();
    ASSERT_EQ(tab->shownChild(), market);
    EXPECT_EQ(market->view()->superview(), tab->contentVc()->contentView());
    EXPECT_FALSE(tab->contentVc()->isScrollEnabled());
    // Full width, and 667 less 104, i.e. 563, high.
    EXPECT_EQ(market->webView()->frame(), QRectF(0, 0, 375, 667 - 104));
    // Up to 30 s, because the web engine loads in real time rather than on the virtual clock.
    ASSERT_TRUE(waitUntil([&] { return market->progressView()->isViewHidden() && !market->webView()->isLoading(); }, 30));
    EXPECT_DOUBLE_EQ(market->progressView()->progress(), 1.0);
    EXPECT_EQ(market->webView()->title(), "行情数据");
    // The market page is fetched exactly once.
    EXPECT_EQ(standin_.api().requestCount(kMarketPath), 1);
    // The feed sends nothing until it is chosen.
    EXPECT_FALSE(tab->jinshi()->isViewLoaded());
    EXPECT_EQ(postRequests(), 0);
    // Waits for two animation frames so that the saved picture shows the drawn page.
    painted(market->webView()); // for the screenshot only
    saveShot("data-market.png");
}

TEST_F(DataTabTest, SwitchingKeepsEachChildAsItWas)
{
    // Clears the recorded page events so the checks at the end see only this test's switching.
    kit::Analytics::reset();
    auto* tab = showTab();
    KTShujuViewController* market = tab->shuju();
    ASSERT_TRUE(waitUntil([&] { return market->progressView()->isViewHidden(); }, 30));
    kit::WebView* web = market->webView();

    choose(tab->segment(), 1);
    jinshiTableViewController* feed = tab->jinshi();
    ASSERT_EQ(tab->shownChild(), feed);
    EXPECT_EQ(market->view()->superview(), nullptr);
    EXPECT_EQ(feed->view()->frame(), tab->contentVc()->bounds());
    // Page 1 is asked for twice before the ten rows count as loaded; settle then lets both replies
    // be handled.
    ASSERT_TRUE(waitUntil([&] { return feed->jokes().size() == 10 && standin_.api().requestCount(pagePath(1)) == 2; }, 10));
    settle();
    feed->loadMoreJokes();
    ASSERT_TRUE(waitUntil([&] { return feed->jokes().size() == 20; }));
    // Scrolls the feed so that its offset can be checked after switching back.
    feed->tableView()->setContentOffset(QPointF(0, 600));

    choose(tab->segment(), 0);
    EXPECT_EQ(tab->shownChild(), market);
    // The same web view object: switching back does not rebuild the market page.
    EXPECT_EQ(market->webView(), web);
    EXPECT_EQ(market->webView()->title(), "行情数据");
    settle();
    // Still a single fetch, so showing the market again does not reload a page that loaded fine.
    EXPECT_EQ(standin_.api().requestCount(kMarketPath), 1);

    choose(tab->segment(), 1);
    EXPECT_EQ(feed->jokes().size(), 20);
    // Two pages were loaded and the switch did not reset the feed's page counter.
    EXPECT_EQ(feed->currentIndex(), 2);
    EXPECT_DOUBLE_EQ(feed->tableView()->contentOffset().y(), 600);
    // The hot posts were fetched only once across both showings of the feed.
    EXPECT_EQ(standin_.api().requestCount(hotPath()), 1);

    // Page views follow what is on screen.
    using Event = kit::Analytics::Event;
    EXPECT_TRUE(kit::Analytics::pages(Event::PageEnd).contains("KTShujuViewController"));
    EXPECT_TRUE(kit::Analytics::pages(Event::PageBegin).contains("jinshiTableViewController"));
    EXPECT_TRUE(kit::Analytics::pages(Event::PageEnd).contains("jinshiTableViewController"));
    // The market page began twice, once at opening and once after switching back.
    EXPECT_EQ(kit::Analytics::pages(Event::PageBegin).count("KTShujuViewController"), 2);
}

TEST_F(DataTabTest, TheMenuButtonPostsTheMenuNotice)
{
    auto* tab = showTab();
    int posted = 0;
    QObject receiver;
    kit::NotificationCenter::defaultCenter().observe("SLIDERNOTI", &receiver, [&](const kit::Notification&) { ++posted; });
    auto* button = tab->navigationItem()->leftBarButtonItem()->customView();
    ASSERT_NE(button, nullptr);
    kit::Touch::tap(button);
    // One tap posts the notice exactly once and leaves the shown child unchanged.
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(tab->shownChild(), tab->shuju());
}

TEST_F(DataTabTest, AFailedMarketPageIsLoadedAgainWhenShownAgain)
{
    // Scripts dropped replies for the market page, so its load fails and the failure HUD shows.
    standin_.api().script(kMarketPath, standin::ScriptedReply::dropped(), 3);
    auto* tab = showTab();
    KTShujuViewController* market = tab->shuju();
    ASSERT_TRUE(waitUntil([&] { return hudTexts().contains("加载失败"); }, 30));
    // After the failure the progress bar stays up, marking the page as not loaded.
    EXPECT_FALSE(market->progressView()->isViewHidden());
    // Lets the HUD go; clearing the scripts lets the next fetch succeed.
    kit::Clock::advance(2.0);
    standin_.api().clearScripts();

    // Switching away and back again is what should retry the failed page.
    choose(tab->segment(), 1);
    choose(tab->segment(), 0);
    ASSERT_TRUE(waitUntil([&] { return market->progressView()->isViewHidden(); }, 30));
    EXPECT_EQ(market->webView()->title(), "行情数据");
}

TEST_F(DataTabTest, TheMarketPageComesBackAfterANewsLinkWasFollowed)
{
    auto* tab = showTab();
    KTShujuViewController* market = tab->shuju();
    kit::WebView* web = market->webView();
    ASSERT_TRUE(waitUntil([&] { return market->progressView()->isViewHidden() && !web->isLoading(); }, 30));
    kit::Button* back = market->backButton();
    ASSERT_NE(back, nullptr);
    // The back button exists but is hidden while the market page itself shows.
    EXPECT_FALSE(back->isVisibleTo(market->view()));

    // A news link replaces the table with the article, in the same view.
    bool clicked = false;
    // Clicks the first link inside the page's #news element from a script, as a tap would.
    web->evaluateJavaScript("document.querySelector('#news a').click()", [&](const QVariant&) { clicked = true; });
    // The change of title shows that navigation happened, not just that the script ran.
    ASSERT_TRUE(waitUntil([&] { return clicked && web->title() != "行情数据" && !web->isLoading(); }, 30));
    ASSERT_TRUE(waitUntil([&] { return back->isVisibleTo(market->view()); }, 10));
    // Above the article, which moves down under it: no line of it is covered.
    const QRectF backOnScreen = back->convertRectToView(back->bounds(), nullptr);
    const QRectF webOnScreen = web->convertRectToView(web->bounds(), nullptr);
    EXPECT_FALSE(backOnScreen.intersects(webOnScreen));
    // The web view's top is the button's bottom, so the article begins right below the button.
    EXPECT_EQ(webOnScreen.top(), backOnScreen.bottom());
    painted(web);
    saveShot("data-article.png");

    kit::Touch::tap(back);
    ASSERT_TRUE(waitUntil([&] { return web->title() == "行情数据" && !web->isLoading(); }, 30));
    ASSERT_TRUE(waitUntil([&] { return !back->isVisibleTo(market->view()); }, 10));
    // After going back, the web view is at the top of its view again.
    EXPECT_EQ(web->frame().top(), 0);
    EXPECT_EQ(tab->shownChild(), market);
    painted(web);
    saveShot("data-market-back.png");
}

} // namespace
