// The web detail page in the real web engine (offscreen), against the
// stand-in's pages.
#include "content/data/xiangqingViewController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ProgressView.h"
#include "platform/ui/view/Touch.h"
#include "platform/ui/web/WebView.h"
#include "standin/SamplePosts.h"
#include "standin/WebPages.h"
#include "tests/data/DataFixture.h"

#include <QPainter>
#include <QPixmap>

using testing_support::waitUntil;

namespace {

class WebDetailTest : public DataFixture {
protected:
    // A root screen that presents the page, as the feed does.
    xiangqingViewController* open(const QString& url)
    {
        // A bare root screen is shown first; the page is then presented over it, which lets the
        // tests check that the page closes.
        root_ = new kit::ViewController;
        show(root_);
        auto* page = new xiangqingViewController;
        page->setUrl(url);
        root_->presentViewController(page, true);
        // One second on the clock lets the presentation finish before the test touches the page.
        kit::Clock::advance(1.0);
        return page;
    }
    QString postUrl(int i) const
    {
        return standin_.apiBaseUrl() + "index.php/Home/Index/postdetail/aautoid/" + standin_.posts().posts()[i].id;
    }
    static bool loaded(xiangqingViewController* page)
    {
        // A page counts as loaded once the web view stops loading and the progress bar has hidden
        // itself, waiting at most 30.
        return waitUntil([&] { return !page->webView()->isLoading() && page->progressView()->isViewHidden(); }, 30);
    }
    void tapBack(xiangqingViewController* page)
    {
        kit::Touch::tap(page->backButton());
        // A short clock step lets the effects of the tap run.
        kit::Clock::advance(0.05);
    }

    kit::ViewController* root_ = nullptr;
};

TEST_F(WebDetailTest, ShowsThePostWithItsBarAndAFullProgress)
{
    auto* page = open(postUrl(0));
    EXPECT_EQ(page->titleLabel()->text(), "内容详情");
    EXPECT_FALSE(page->titleLabel()->isUserInteractionEnabled());
    // The bar: 60 high, with the back button and the title in its 40-point row.
    ASSERT_NE(page->backButton()->superview(), nullptr);
    // The bar is the full 375 width and 60 high; the back button and the title sit at y 20 in a 40
    // row, and the web view fills the rest: 667 - 60 = 607.
    EXPECT_EQ(page->backButton()->superview()->frame(), QRectF(0, 0, 375, 60));
    EXPECT_EQ(page->backButton()->frame(), QRectF(0, 20, 40, 40));
    EXPECT_EQ(page->titleLabel()->frame(), QRectF(0, 20, 375, 40));
    EXPECT_EQ(page->webView()->frame(), QRectF(0, 60, 375, 607));
    EXPECT_EQ(page->progressView()->frame(), QRectF(0, 0, 375, 2));
    // The progress bar is a 2-point strip along the top edge inside the web view.
    EXPECT_EQ(page->progressView()->superview(), page->webView());

    ASSERT_TRUE(loaded(page));
    EXPECT_DOUBLE_EQ(page->progressView()->progress(), 1.0);
    EXPECT_DOUBLE_EQ(page->webView()->estimatedProgress(), 1.0);
    EXPECT_EQ(page->webView()->title(), standin_.posts().posts()[0].title);
    // The page's picture came from the stand-in too.
    ASSERT_TRUE(waitUntil([&] { return evaluate(page->webView(), "String(document.images[0].complete && document.images[0].naturalWidth)") != "0"; }, 10));
    painted(page->webView()); // for the screenshot only
    // A window grab leaves out the engine's surface in a presented screen:
    // the web view's own picture goes over it.
    QPixmap shot = window_->grab();
    QPainter painter(&shot);
    // The web view's own picture is drawn at its place in the window, mapped from its origin.
    painter.drawPixmap(page->webView()->mapTo(window_.get(), QPoint(0, 0)), page->webView()->grab());
    painter.end();
    // The environment variable wins, with the build's default folder as the fallback.
    const QString dir = qEnvironmentVariable("VELTORA_SCREENSHOT_DIR", VELTORA_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    EXPECT_TRUE(shot.save(dir + "/data-post-detail.png", "PNG"));
}

TEST_F(WebDetailTest, BackWalksThePageHistoryBeforeClosing)
{
    auto* page = open(postUrl(0));
    ASSERT_TRUE(loaded(page));
    // Follow two "related" links.
    for (int step = 0; step < 2; ++step) {
        const QString before = page->webView()->url().toString();
        evaluate(page->webView(), "document.querySelector('#related a').click()");
        // Each hop waits for a new address and a finished load, so the next click lands on the new
        // page.
        ASSERT_TRUE(waitUntil([&] { return page->webView()->url().toString() != before && !page->webView()->isLoading() && page->progressView()->isViewHidden(); }, 30));
    }
    EXPECT_EQ(page->webView()->title(), standin_.posts().posts()[2].title);

    // The guard turns null once the page object is deleted, which shows that closing frees it.
    QPointer<xiangqingViewController> guard(page);
    tapBack(page);
    // With history behind it, the first tap goes back to post 1 instead of closing.
    ASSERT_TRUE(waitUntil([&] { return page->webView()->title() == standin_.posts().posts()[1].title; }, 30));
    tapBack(page);
    ASSERT_TRUE(waitUntil([&] { return page->webView()->url() == QUrl(postUrl(0)) && !page->webView()->isLoading(); }, 30));
    // Back at the first page, the page is still presented; only the next tap closes it.
    EXPECT_EQ(root_->presentedViewController(), page);
    tapBack(page); // the third tap closes the page
    kit::Clock::advance(1.0);
    EXPECT_EQ(root_->presentedViewController(), nullptr);
    // Pending deferred deletions run now, so a page deleted later through the event loop is gone
    // before the guard is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

TEST_F(WebDetailTest, BackOnTheFirstPageClosesAtOnce)
{
    // A page opened directly has no history, so a single tap closes it.
    auto* page = open(postUrl(3));
    ASSERT_TRUE(loaded(page));
    tapBack(page);
    kit::Clock::advance(1.0);
    EXPECT_EQ(root_->presentedViewController(), nullptr);
}

TEST_F(WebDetailTest, APageThatFailsShowsTheFailure)
{
    struct Case {
        const char* what;
        QString url;
    };
    const Case cases[] = {
        {"unknown post", standin_.apiBaseUrl() + "index.php/Home/Index/postdetail/aautoid/424242"},
        {"no server", "http://127.0.0.1:1/index.php/Home/Index/postdetail/aautoid/1"},
        {"not a web address", "weixin://dl/business"},
    };
    for (const Case& c : cases) {
        auto* page = open(c.url);
        ASSERT_TRUE(waitUntil([&] { return hudTexts(page->view()).contains("加载失败"); }, 30)) << c.what;
        // A failure also hides the progress bar.
        EXPECT_TRUE(page->progressView()->isViewHidden()) << c.what;
        // Once the message has gone, the user still has the way back.
        kit::Clock::advance(1.0);
        tapBack(page);
        kit::Clock::advance(1.0);
        EXPECT_EQ(root_->presentedViewController(), nullptr) << c.what;
        // Each case gets a new window, so the next presentation starts from a clean root.
        window_.reset();
    }
}

TEST_F(WebDetailTest, ALinkOfAnotherSchemeIsRefusedAndThePageStays)
{
    // The custom route serves a page whose only link uses another scheme.
    standin_.api().route("custom", [](const standin::HttpRequest&) {
        return standin::HttpReply::text(standin::WebPages::page("Custom", "<a id=app href=\"weixin://x\">app</a>"), 200,
                                        "text/html; charset=utf-8");
    });
    auto* page = open(standin_.apiBaseUrl() + "custom");
    ASSERT_TRUE(loaded(page));
    evaluate(page->webView(), "document.getElementById('app').click()");
    ASSERT_TRUE(waitUntil([&] { return hudTexts(page->view()).contains("加载失败"); }, 30));
    EXPECT_EQ(page->webView()->url(), QUrl(standin_.apiBaseUrl() + "custom"));
    EXPECT_EQ(page->webView()->title(), "Custom");
    // The refused link leaves no history entry, so back would close the page.
    EXPECT_FALSE(page->webView()->canGoBack());
}

} // namespace
