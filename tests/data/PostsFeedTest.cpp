// The data tab's news feed against the stand-in's posts.
#include "common/banners/ImageScrollView.h"
#include "content/data/jinshiTableViewCell.h"
#include "content/data/jinshiTableViewController.h"
#include "content/data/xiangqingViewController.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/lists/LoadMoreFooter.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/lists/RefreshHeader.h"
#include "platform/ui/view/ScrollView.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/view/Touch.h"
#include "standin/SamplePosts.h"
#include "tests/data/DataFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using testing_support::waitUntil;

namespace {

class PostsFeedTest : public DataFixture {
protected:
    // Clears the request log first so that counts start from this showing, which matters when one
    // test shows the feed more than once. It returns only after a full first page is in, the
    // refresh has ended and settle has let every reply be handled.
    jinshiTableViewController* showFeed()
    {
        standin_.api().clearLog();
        auto* feed = new jinshiTableViewController;
        show(feed);
        // Set-up and the refresh header both ask for the first page.
        EXPECT_TRUE(waitUntil([&] { return feed->jokes().size() == standin::PostsApi::kPageSize && !feed->refreshHeader()->isRefreshing() && standin_.api().requestCount(pagePath(1)) == 2; }, 10));
        settle();
        return feed;
    }
    // The titles of the loaded posts in feed order, so whole lists can be compared.
    QStringList titles(const jinshiTableViewController* feed)
    {
        QStringList out;
        for (const auto& p : feed->jokes())
            out << p->post_title;
        return out;
    }
    const QList<standin::SamplePost>& posts() { return standin_.posts().posts(); }
    // Scripts the hot-post reply with `count` items.
    void hotPosts(int count)
    {
        // Item i is built from sample post i, so count must not exceed the number of sample posts.
        // The post's id goes in as both id and autoID, its picture's URL as smeta and its title as
        // theme.
        QJsonArray items;
        for (int i = 0; i < count; ++i)
            items.append(QJsonObject{{"id", posts()[i].id}, {"smeta", standin_.api().url(posts()[i].picture)},
                                     {"autoID", posts()[i].id}, {"theme", posts()[i].title}});
        standin::ScriptedReply s;
        // Code 200 with the items under result, the same shape as a successful reply.
        s.body = QJsonDocument(QJsonObject{{"code", 200}, {"result", items}}).toJson();
        standin_.api().script(hotPath(), s);
    }
};

TEST_F(PostsFeedTest, ShowsTheFirstPageUnderABannerOfFourHotPosts)
{
    auto* feed = showFeed();
    EXPECT_EQ(standin_.api().requestCount(hotPath()), 1);
    EXPECT_EQ(titles(feed).first(), posts().first().title);
    // After the first page, the feed's page counter is 1.
    EXPECT_EQ(feed->currentIndex(), 1);

    // The header: 175 high, the banner over 170, the pictures of the four hot posts in order.
    ASSERT_NE(feed->mainBgView(), nullptr);
    EXPECT_EQ(feed->tableView()->tableHeaderView(), feed->mainBgView());
    EXPECT_DOUBLE_EQ(feed->mainBgView()->frame().height(), 175);
    ImageScrollView* banner = feed->banner();
    ASSERT_NE(banner, nullptr);
    EXPECT_DOUBLE_EQ(banner->frame().height(), 170);
    ASSERT_EQ(banner->pics().size(), 4);
    // The banner keeps the hot posts' order, and each URL ends hot<id>.jpg.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(banner->pics()[i].endsWith(QString("hot%1.jpg").arg(posts()[i].id))) << i;
    EXPECT_EQ(banner->pageControl()->numberOfPages(), 4);
    // Waits until every banner slot has its picture downloaded.
    ASSERT_TRUE(waitUntil([&] {
        const auto shown = banner->slotViews();
        return std::all_of(shown.begin(), shown.end(), [](kit::ImageView* v) { return !v->image().isNull(); });
    }, 10));

    // The first row shows its post.
    auto* cell = qobject_cast<jinshiTableViewCell*>(feed->tableView()->cellForRow(kit::IndexPath{0, 0}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->titleLabel()->text(), posts().first().title);
    EXPECT_EQ(cell->sourceLabel()->text(), posts().first().source);
    // Each row is 110 high.
    EXPECT_DOUBLE_EQ(cell->frame().height(), 110);
    ASSERT_TRUE(waitUntil([&] { return !cell->pictureView()->image().isNull(); }, 10));
    saveShot("data-feed.png");
}

TEST_F(PostsFeedTest, BannerPicturesOpenTheirHotPost)
{
    auto* feed = showFeed();
    ImageScrollView* banner = feed->banner();
    ASSERT_NE(banner, nullptr);
    // Slide to the third picture, then tap it.
    kit::Clock::advance(3.0);
    kit::Clock::advance(3.0);
    kit::Clock::advance(1.0);
    EXPECT_EQ(banner->curIndex(), 2);
    kit::Touch::tap(banner->imgScrollView());
    // Tapping the picture presents a detail page over the feed.
    auto* page = qobject_cast<xiangqingViewController*>(feed->presentedViewController());
    ASSERT_NE(page, nullptr);
    // Its URL is the one postUrl builds from the third hot post's id.
    EXPECT_EQ(page->url(), jinshiTableViewController::postUrl(posts()[2].id));
    EXPECT_TRUE(page->url().startsWith(standin_.apiBaseUrl() + "index.php/Home/Index/postdetail/aautoid/"));
}

TEST_F(PostsFeedTest, OnlyExactlyFourHotPostsMakeABanner)
{
    // 3 and 5 lie on either side of 4; in both cases the header keeps its 175 height but holds no
    // banner.
    for (int count : {3, 5}) {
        hotPosts(count);
        auto* feed = showFeed();
        // The hot posts are still stored even though no banner shows them.
        EXPECT_EQ(feed->lunboparame().size(), count);
        EXPECT_EQ(feed->banner(), nullptr) << count;
        ASSERT_NE(feed->mainBgView(), nullptr);
        EXPECT_DOUBLE_EQ(feed->mainBgView()->frame().height(), 175) << count;
        EXPECT_TRUE(feed->mainBgView()->findChildren<ImageScrollView*>().isEmpty()) << count;
        // Closing the window between rounds means the next showFeed starts with a new feed.
        kit::Clock::advance(1.0);
        window_.reset();
    }
}

TEST_F(PostsFeedTest, PagesAppendAndAPullStartsAgainFromPageOne)
{
    auto* feed = showFeed();
    feed->loadMoreJokes();
    ASSERT_TRUE(waitUntil([&] { return feed->jokes().size() == 20; }));
    feed->loadMoreJokes();
    // Three pages hold all of the sample posts.
    ASSERT_TRUE(waitUntil([&] { return feed->jokes().size() == posts().size(); }));
    EXPECT_EQ(titles(feed).last(), posts().last().title);
    EXPECT_FALSE(feed->loadMoreFooter()->isRefreshing());

    // Past the last page: nothing more, and the next load-more asks for the page after.
    feed->loadMoreJokes();
    // Page 4 brings nothing and the list stays as it was, but the counter still moves on, so the
    // next load-more asks for page 5.
    ASSERT_TRUE(waitUntil([&] { return pagesAsked().size() == 5 && !feed->loadMoreFooter()->isRefreshing(); }));
    settle();
    EXPECT_EQ(feed->jokes().size(), posts().size());
    feed->loadMoreJokes();
    ASSERT_TRUE(waitUntil([&] { return pagesAsked().size() == 6; }));
    // Page 1 twice at set-up, then one request per load-more.
    EXPECT_EQ(pagesAsked(), QStringList({"1", "1", "2", "3", "4", "5"}));
    settle();

    // A pull starts again from page 1.
    feed->refreshHeader()->beginRefreshing();
    // A pull replaces the rows rather than adding to them: ten rows again, starting from the first
    // post.
    ASSERT_TRUE(waitUntil([&] { return feed->jokes().size() == 10 && !feed->refreshHeader()->isRefreshing(); }));
    EXPECT_EQ(pagesAsked().last(), "1");
    EXPECT_EQ(feed->currentIndex(), 1);
    EXPECT_EQ(titles(feed).first(), posts().first().title);
}

TEST_F(PostsFeedTest, ARefusalOrAFailureKeepsTheFeedAndShowsIt)
{
    auto* feed = showFeed();
    const QStringList shown = titles(feed);

    struct Case {
        const char* what;
        standin::ScriptedReply reply;
    };
    // Each case fails in a different way: a refusal code inside a 200 reply, an HTTP error, and a
    // body that is not JSON.
    const Case cases[] = {
        {"refused", standin::ScriptedReply::raw(200, "application/json", R"({"code":401,"result":"请先登录"})")},
        {"server error", standin::ScriptedReply::raw(500, "text/html", "<html>oops</html>")},
        {"not JSON", standin::ScriptedReply::raw(200, "text/html", "<html>maintenance</html>")},
    };
    for (const Case& c : cases) {
        standin_.api().script(pagePath(1), c.reply);
        // loadNewJokes asks for page 1, so the scripted reply is the one that answers it.
        feed->loadNewJokes();
        ASSERT_TRUE(waitUntil([&] { return hudTexts().contains("加载失败"); })) << c.what;
        // A failure leaves the rows already shown unchanged.
        EXPECT_EQ(titles(feed), shown) << c.what;
        EXPECT_FALSE(feed->refreshHeader()->isRefreshing()) << c.what;
        // Lets this HUD go, so the next case's wait sees a new one.
        kit::Clock::advance(2.0); // the message goes
    }

    // A failed next page is asked for again, so no page is skipped.
    standin_.api().script(pagePath(2), standin::ScriptedReply::raw(200, "application/json", R"({"code":300,"result":"x"})"));
    // Code 300 counts as a failure as well.
    feed->loadMoreJokes();
    ASSERT_TRUE(waitUntil([&] { return hudTexts().contains("加载失败"); }));
    EXPECT_EQ(titles(feed), shown);
    // The page counter stays at 1 after the failure, so the next load-more asks for page 2 again.
    EXPECT_EQ(feed->currentIndex(), 1);
    feed->loadMoreJokes();
    ASSERT_TRUE(waitUntil([&] { return feed->jokes().size() == 20; }));
    // The last two requests were both for page 2.
    EXPECT_EQ(pagesAsked().mid(pagesAsked().size() - 2), QStringList({"2", "2"}));
}

TEST_F(PostsFeedTest, ALoadMoreOvertakenByARefreshIsDropped)
{
    auto* feed = showFeed();
    // The second page's reply is held until the refresh has been answered.
    standin_.api().script(pagePath(2), standin::ScriptedReply::held());
    feed->loadMoreJokes();
    ASSERT_TRUE(waitUntil([&] { return standin_.api().requestCount(pagePath(2)) == 1; }));
    feed->loadNewJokes();
    // Starting a refresh ends the pending load-more at once.
    EXPECT_FALSE(feed->loadMoreFooter()->isRefreshing());
    // A third request for page 1: two at set-up, then this refresh.
    ASSERT_TRUE(waitUntil([&] {
        return standin_.api().requestCount(pagePath(1)) == 3 && !feed->refreshHeader()->isRefreshing();
    }));
    // The held reply for page 2 is let go only now that the refresh has been answered.
    EXPECT_EQ(standin_.api().release(pagePath(2)), 1);
    settle(); // the overtaken page's late reply too
    // The late page 2 is ignored: there are still ten rows, ending with the tenth sample post.
    EXPECT_EQ(feed->jokes().size(), 10);
    EXPECT_EQ(titles(feed).last(), posts()[9].title);
}

TEST_F(PostsFeedTest, ATappedPostOpensItsPage)
{
    auto* feed = showFeed();
    // Row 1 holds the second post, so the URL is checked against a post other than the first.
    const auto* cell = feed->tableView()->cellForRow(kit::IndexPath{0, 1});
    ASSERT_NE(cell, nullptr);
    // The cast is needed because tap takes a cell that is not const.
    kit::Touch::tap(const_cast<kit::TableViewCell*>(cell));
    auto* page = qobject_cast<xiangqingViewController*>(feed->presentedViewController());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->url(), standin_.apiBaseUrl() + "index.php/Home/Index/postdetail/aautoid/" + posts()[1].id);
    // Lets the presentation run before its title label is read.
    kit::Clock::advance(1.0);
    ASSERT_NE(page->titleLabel(), nullptr);
    EXPECT_EQ(page->titleLabel()->text(), "内容详情");
    // The detail page loads in the web engine's real time, so the wait allows up to 30 s.
    ASSERT_TRUE(waitUntil([&] { return page->progressView()->isViewHidden(); }, 30));
}

} // namespace
