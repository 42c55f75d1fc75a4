// The kit's web view in the real web engine (offscreen), against pages the
// stand-in serves.
#include "platform/ui/WebView.h"
#include "standin/Standin.h"
#include "standin/WebPages.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>

using testing_support::waitUntil;

namespace {

class WebViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(standin_.start());
        view_ = std::make_unique<kit::WebView>();
        view_->setFrame(QRectF(0, 0, 375, 607));
        view_->show();
        QObject::connect(view_.get(), &kit::WebView::didStartLoad, [this] { ++starts_; });
        QObject::connect(view_.get(), &kit::WebView::didFinishLoad, [this] { ++finishes_; });
        QObject::connect(view_.get(), &kit::WebView::didFailLoad, [this](const QString& e) { failures_.append(e); });
        QObject::connect(view_.get(), &kit::WebView::titleChanged, [this](const QString& t) { titles_.append(t); });
        QObject::connect(view_.get(), &kit::WebView::progressChanged, [this](double p) { progress_.append(p); });
    }

    QUrl url(const QString& path) { return QUrl(standin_.api().url(path)); }
    void page(const QString& path, const QString& title, const QString& body)
    {
        standin_.api().route(path, [title, body](const standin::HttpRequest&) {
            return standin::HttpReply::text(standin::WebPages::page(title, body), 200, "text/html; charset=utf-8");
        });
    }
    // Waits for the next finished (or failed) load.
    bool loaded(int finishesBefore)
    {
        return waitUntil([&] { return finishes_ > finishesBefore && !view_->isLoading(); }, 30);
    }
    QString evaluate(const QString& script)
    {
        QVariant out;
        bool done = false;
        view_->evaluateJavaScript(script, [&](const QVariant& v) {
            out = v;
            done = true;
        });
        EXPECT_TRUE(waitUntil([&] { return done; }, 10));
        return out.toString();
    }

    standin::Standin standin_;
    std::unique_ptr<kit::WebView> view_;
    int starts_ = 0;
    int finishes_ = 0;
    QStringList failures_;
    QStringList titles_;
    QList<double> progress_;
};

TEST_F(WebViewTest, LoadsAStandinPageWithTitleAndFullProgress)
{
    const QString post = standin_.posts().posts().first().id;
    view_->loadUrl(url(QStringLiteral("index.php/Home/Index/postdetail/aautoid/") + post));
    ASSERT_TRUE(loaded(0));

    EXPECT_EQ(starts_, 1);
    EXPECT_TRUE(failures_.isEmpty());
    EXPECT_EQ(view_->title(), standin_.posts().posts().first().title);
    EXPECT_TRUE(titles_.contains(view_->title()));
    EXPECT_DOUBLE_EQ(view_->estimatedProgress(), 1.0);
    ASSERT_FALSE(progress_.isEmpty());
    EXPECT_DOUBLE_EQ(progress_.last(), 1.0);
    EXPECT_FALSE(view_->canGoBack());
    EXPECT_EQ(standin_.api().requestCount(QStringLiteral("index.php/Home/Index/postdetail/aautoid/") + post), 1);
}

TEST_F(WebViewTest, LinksAddToHistoryAndBackWalksIt)
{
    page("a", "A", "<a id=next href=\"/b\">b</a>");
    page("b", "B", "<a id=next href=\"/c\">c</a>");
    page("c", "C", "end");
    view_->loadUrl(url("a"));
    ASSERT_TRUE(loaded(0));
    evaluate("document.getElementById('next').click()");
    ASSERT_TRUE(loaded(1));
    evaluate("document.getElementById('next').click()");
    ASSERT_TRUE(loaded(2));
    EXPECT_EQ(view_->title(), "C");

    ASSERT_TRUE(view_->canGoBack());
    view_->goBack();
    ASSERT_TRUE(waitUntil([&] { return view_->title() == "B" && !view_->isLoading(); }, 30));
    ASSERT_TRUE(view_->canGoBack());
    view_->goBack();
    ASSERT_TRUE(waitUntil([&] { return view_->title() == "A" && !view_->isLoading(); }, 30));
    EXPECT_FALSE(view_->canGoBack());
    EXPECT_EQ(view_->url(), url("a"));
}

TEST_F(WebViewTest, RefusesUrlsOfOtherSchemes)
{
    // Given in code: refused before anything is asked of the engine.
    for (const QString& bad : {QStringLiteral("file:///etc/passwd"), QStringLiteral("javascript:alert(1)"),
                               QStringLiteral("weixin://dl/business"), QStringLiteral("ftp://127.0.0.1/x"),
                               QStringLiteral("http:///nohost")}) {
        const qsizetype before = failures_.size();
        view_->loadUrl(QUrl(bad));
        ASSERT_TRUE(waitUntil([&] { return failures_.size() > before; }, 5)) << qPrintable(bad);
        EXPECT_FALSE(view_->isLoading()) << qPrintable(bad);
    }
    QNetworkRequest request(QUrl("file:///etc/hostname"));
    view_->loadRequest(request);
    ASSERT_TRUE(waitUntil([&] { return failures_.size() == 6; }, 5));
    EXPECT_EQ(finishes_, 0);
    EXPECT_EQ(starts_, 0);
    EXPECT_TRUE(view_->url().isEmpty() || view_->url().scheme() != "file");
}

TEST_F(WebViewTest, RefusesOtherSchemesAskedForByAPageOrAServer)
{
    standin_.api().route("to-app", [](const standin::HttpRequest&) {
        return standin::HttpReply::redirect("weixin://dl/business");
    });
    page("start", "Start",
         "<a id=file href=\"file:///etc/passwd\">f</a><a id=app href=\"weixin://x\">w</a>"
         "<a id=redir href=\"/to-app\">r</a><a id=blank target=_blank href=\"/other\">o</a>");
    page("other", "Other", "other");
    view_->loadUrl(url("start"));
    ASSERT_TRUE(loaded(0));

    // A file link the engine itself does not follow from a web page; the
    // links to an application's scheme, and a server's redirect to one, are
    // refused and reported. Either way the page stays.
    evaluate("document.getElementById('file').click()");
    for (const char* link : {"app", "redir"}) {
        const qsizetype before = failures_.size();
        evaluate(QStringLiteral("document.getElementById('%1').click()").arg(QLatin1String(link)));
        ASSERT_TRUE(waitUntil([&] { return failures_.size() > before && !view_->isLoading(); }, 30)) << link;
        EXPECT_EQ(failures_.size(), before + 1) << link;
        EXPECT_TRUE(failures_.last().contains("weixin")) << link << " " << qPrintable(failures_.last());
        EXPECT_EQ(view_->url(), url("start")) << link;
        EXPECT_EQ(evaluate("document.title"), "Start") << link;
    }
    EXPECT_EQ(standin_.api().requestCount("to-app"), 1);
    EXPECT_FALSE(view_->canGoBack());

    // A link for a new window opens here.
    evaluate("document.getElementById('blank').click()");
    ASSERT_TRUE(waitUntil([&] { return view_->title() == "Other" && !view_->isLoading(); }, 30));
    EXPECT_EQ(view_->url(), url("other"));
}

TEST_F(WebViewTest, AFailedLoadIsReported)
{
    const QString missing = QStringLiteral("index.php/Home/Index/postdetail/aautoid/999999");
    view_->loadUrl(url(missing));
    ASSERT_TRUE(waitUntil([&] { return !failures_.isEmpty() || finishes_ > 0; }, 30));
    EXPECT_EQ(finishes_, 0);
    EXPECT_EQ(failures_.size(), 1);

    // No server at all.
    standin_.api().refuseConnections();
    view_->loadUrl(url("index.php/Home/Index/veltoradata"));
    ASSERT_TRUE(waitUntil([&] { return failures_.size() == 2 && !view_->isLoading(); }, 30));
    EXPECT_EQ(finishes_, 0);
    EXPECT_FALSE(failures_.last().isEmpty());
}

TEST_F(WebViewTest, LoadsHtmlAndRequestsWithHeaders)
{
    view_->loadHtml("<html><head><title>Inline</title></head><body>x</body></html>", url(""));
    ASSERT_TRUE(loaded(0));
    EXPECT_EQ(view_->title(), "Inline");
    EXPECT_TRUE(failures_.isEmpty());

    QNetworkRequest request(url("index.php/Home/Index/veltoradata"));
    request.setRawHeader("X-Probe", "1");
    view_->loadRequest(request);
    ASSERT_TRUE(loaded(1));
    const auto seen = standin_.api().requests("index.php/Home/Index/veltoradata");
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.first().header("x-probe"), "1");
    EXPECT_EQ(view_->title(), "行情数据");
}

} // namespace
