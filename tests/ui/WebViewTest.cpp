// The kit's web view in the real web engine (offscreen), against pages the
// stand-in serves.
#include "platform/core/time/Clock.h"
#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/view/Touch.h"
#include "platform/ui/view/ViewController.h"
#include "platform/ui/web/WebView.h"
#include "platform/ui/view/Window.h"
#include "standin/ApiServer.h"
#include "standin/Standin.h"
#include "standin/WebPages.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QHostAddress>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

#include <gtest/gtest.h>
#include <memory>
#include <vector>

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
    view_->loadRequest(QUrl("file:///etc/hostname"));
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

    view_->loadRequest(url("index.php/Home/Index/veltoradata"), {{"X-Probe", "1"}});
    ASSERT_TRUE(loaded(1));
    const auto seen = standin_.api().requests("index.php/Home/Index/veltoradata");
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.first().header("x-probe"), "1");
    EXPECT_EQ(view_->title(), "行情数据");
}

// A web view on a screen of a window, beside a button, as the screens show
// pages. While a page waits for a dialog, the application runs in a nested
// loop, so the user here is a timer that answers each alert as it shows.
class WebViewOnScreenTest : public WebViewTest {
protected:
    void SetUp() override
    {
        WebViewTest::SetUp();
        window_.makeKeyAndVisible();
        window_.setRootViewController(screen_);
        view_->setFrame(QRectF(0, 60, 375, 547));
        screen_->view()->addSubview(view_.get());
        button_ = new kit::Button(kit::Button::Type::Custom);
        button_->setFrame(QRectF(0, 0, 100, 60));
        button_->addAction(kit::Control::TouchUpInside, [this](kit::Control*) { ++taps_; });
        screen_->view()->addSubview(button_);
        user_.setInterval(20);
        QObject::connect(&user_, &QTimer::timeout, [this] {
            kit::AlertController* a = kit::AlertController::visibleAlert();
            if (!a || a == answered_ || a->objectName() != "scriptDialog" || !a->presentingViewController()
                || a->isTransitioning() || a->presentingViewController()->isTransitioning() || !onSheet_)
                return;
            answered_ = a;
            sheets_ << a->message();
            desktopDialogSeen_ = desktopDialogSeen_ || desktopDialogShown();
            a->afterTransition([this, a] { onSheet_(a); });
        });
        user_.start();
    }
    void TearDown() override
    {
        user_.stop();
        view_.reset();
    }
    static bool desktopDialogShown()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w) && w->isVisible())
                return true;
        return false;
    }

    kit::Window window_;
    kit::ViewController* screen_ = new kit::ViewController; // the window's
    kit::Button* button_ = nullptr;
    int taps_ = 0;
    QTimer user_;
    std::function<void(kit::AlertController*)> onSheet_;
    QPointer<kit::AlertController> answered_;
    QStringList sheets_;
    bool desktopDialogSeen_ = false;
};

TEST_F(WebViewOnScreenTest, APageThatKeepsAlertingIsStoppedAndTheApplicationAnswersTaps)
{
    onSheet_ = [&](kit::AlertController* a) {
        EXPECT_EQ(a->alertTitle(), "127.0.0.1");
        EXPECT_EQ(view_->scriptDialog(), a);
        // The page waits; the application answers the tap on the alert.
        kit::Touch::tap(a->buttonForAction("确定"));
    };
    page("loop", "Loop",
         "<script>setTimeout(function () { var n = 0; for (;;) { alert('again ' + n); ++n; "
         "document.title = 'after ' + n; } }, 0);</script>");
    view_->loadUrl(url("loop"));

    // A few dialogs as alerts in the window, never a desktop dialog; then the
    // site is stopped from opening more and its loop runs on without asking.
    const int limit = kit::ScriptDialogLimiter::kLimit;
    auto after = [&] { return view_->title().startsWith("after ") ? view_->title().mid(6).toInt() : 0; };
    ASSERT_TRUE(waitUntil([&] { return after() > limit; }, 60))
        << qPrintable(view_->title()) << " " << qPrintable(sheets_.join(","));
    EXPECT_EQ(sheets_, QStringList({"again 0", "again 1", "again 2"}));
    EXPECT_FALSE(desktopDialogSeen_);
    ASSERT_TRUE(testing_support::mainQueueFence());
    EXPECT_EQ(view_->scriptDialog(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return kit::AlertController::visibleAlert() == nullptr; }, 10));
    kit::Touch::tap(&window_, QPointF(50, 30));
    EXPECT_EQ(taps_, 1);
}

// A page's dialogs count together whatever host asks for them: forty frames
// of forty hosts (addresses of the loopback) that alert in turn are stopped
// as one page, and the screen below answers taps again. The first alert
// comes while the frames still load, and the user taps its button at once,
// while it is still coming up (the kit's clock stands still until the tap,
// so every tap lands in the alert's transition): each tap answers its alert.
TEST_F(WebViewOnScreenTest, DialogsOfFramesFromManyHostsAreStoppedAsOnePage)
{
    constexpr int kHosts = 40;
    std::vector<std::unique_ptr<standin::ApiServer>> hosts;
    QString frames;
    for (int i = 0; i < kHosts; ++i) {
        auto host = std::make_unique<standin::ApiServer>();
        ASSERT_TRUE(host->listen(QHostAddress(QStringLiteral("127.0.0.%1").arg(2 + i))));
        host->route("frame", [](const standin::HttpRequest&) {
            return standin::HttpReply::text(
                standin::WebPages::page("Frame", "<script>for (var n = 0; n < 5; ++n) alert(location.hostname + ' ' + n); "
                                                 "parent.postMessage('done', '*');</script>"),
                200, "text/html; charset=utf-8");
        });
        frames += QStringLiteral("<iframe src=\"%1\"></iframe>").arg(host->url("frame"));
        hosts.push_back(std::move(host));
    }
    testing_support::VirtualClock clock;
    QStringList read;
    int tapsComingUp = 0;
    bool loadingAtFirst = false;
    bool busy = false;
    bool lost = false;
    QPointer<kit::AlertController> tapped;
    kit::TimePoint tappedAt;
    QTimer quickUser;
    quickUser.setInterval(20);
    QObject::connect(&quickUser, &QTimer::timeout, [&] {
        kit::AlertController* a = kit::AlertController::visibleAlert();
        if (busy || !a || a->objectName() != "scriptDialog" || !a->presentingViewController())
            return;
        busy = true;
        if (a != tapped) {
            tapped = a;
            if (read.isEmpty())
                loadingAtFirst = view_->isLoading();
            read << a->message();
            tappedAt = kit::Clock::now();
            tapsComingUp += a->presentingViewController()->isTransitioning() ? 1 : 0;
            kit::Touch::tap(a->buttonForAction("确定"));
        } else if (kit::Clock::now() - tappedAt < 10.0) {
            // Still up: the fade out is under way, or the tap was lost.
            kit::Clock::advance(0.25);
        } else {
            // Lost: the page would wait for good, and the test with it. The
            // view goes, which answers the page and ends its wait.
            lost = true;
            quickUser.stop();
            view_.reset();
        }
        busy = false;
    });
    quickUser.start();
    page("frames", "Frames",
         "<script>var done = 0; addEventListener('message', function () { document.title = 'done ' + (++done); });"
         "</script>" + frames);
    view_->loadUrl(url("frames"));

    ASSERT_TRUE(waitUntil([&] { return !view_ || view_->title() == QStringLiteral("done %1").arg(kHosts); }, 120))
        << qPrintable(view_->title()) << " after " << read.size() << " dialogs: " << qPrintable(read.join(","));
    ASSERT_FALSE(lost) << "the alert " << qPrintable(read.last()) << " did not answer its button";
    quickUser.stop();
    EXPECT_EQ(read.size(), kit::ScriptDialogLimiter::kLimit) << qPrintable(read.join(","));
    EXPECT_EQ(tapsComingUp, read.size());
    EXPECT_TRUE(loadingAtFirst);
    kit::Clock::advance(1.0);
    ASSERT_TRUE(waitUntil([&] { return kit::AlertController::visibleAlert() == nullptr; }, 10));
    kit::Touch::tap(&window_, QPointF(50, 30));
    EXPECT_EQ(taps_, 1);
}

TEST_F(WebViewOnScreenTest, APageThatAsksAgainAtOnceIsStoppedHoweverSlowlyTheUserReads)
{
    // The user reads each alert for five seconds (kit clock) before answering:
    // never three within ten seconds, yet the page asks again the moment it
    // is answered, and would hold the user for good.
    testing_support::VirtualClock clock;
    QStringList read;
    QPointer<kit::AlertController> seen;
    kit::TimePoint seenAt;
    bool busy = false;
    QTimer slowUser;
    slowUser.setInterval(20);
    QObject::connect(&slowUser, &QTimer::timeout, [&] {
        kit::AlertController* a = kit::AlertController::visibleAlert();
        if (busy || !a || a->objectName() != "scriptDialog")
            return;
        busy = true;
        if (a != seen) {
            seen = a;
            seenAt = kit::Clock::now();
            read << a->message();
        }
        const bool settled = a->presentingViewController() && !a->isTransitioning()
                             && !a->presentingViewController()->isTransitioning();
        if (settled && kit::Clock::now() - seenAt >= 5.0 && a->property("answered").isNull()) {
            a->setProperty("answered", true);
            kit::Touch::tap(a->buttonForAction("确定"));
        } else {
            kit::Clock::advance(0.25);
        }
        busy = false;
    });
    slowUser.start();
    page("loop", "Loop",
         "<script>setTimeout(function () { for (var n = 1; n <= 50; ++n) { alert('again ' + (n - 1)); "
         "document.title = 'after ' + n; } }, 0);</script>");
    view_->loadUrl(url("loop"));

    ASSERT_TRUE(waitUntil([&] { return view_->title() == "after 50"; }, 60))
        << qPrintable(view_->title()) << " " << qPrintable(read.join(","));
    slowUser.stop();
    EXPECT_EQ(read, QStringList({"again 0", "again 1", "again 2"}));
    ASSERT_TRUE(waitUntil([&] { return kit::AlertController::visibleAlert() == nullptr; }, 10));
    kit::Touch::tap(&window_, QPointF(50, 30));
    EXPECT_EQ(taps_, 1);
}

TEST_F(WebViewOnScreenTest, ConfirmAndPromptAnswersGoBackToThePage)
{
    page("ask", "Ask", "<script>function ask() { var c = confirm('sure?'); var p = prompt('name?', 'def'); "
                       "document.title = c + ':' + p; }</script>");
    struct Case {
        const char* confirm;
        const char* typed; // null: the prompt is cancelled
        const char* title;
    };
    for (const Case& c : {Case{"确定", "Li", "true:Li"}, Case{"取消", nullptr, "false:null"}}) {
        QString promptDefault;
        onSheet_ = [&](kit::AlertController* a) {
            if (a->textFields().isEmpty()) {
                a->tapAction(QString::fromUtf8(c.confirm));
                return;
            }
            promptDefault = a->textFields().first()->text();
            if (c.typed)
                a->textFields().first()->setText(QString::fromUtf8(c.typed));
            a->tapAction(c.typed ? QStringLiteral("确定") : QStringLiteral("取消"));
        };
        // A view of its own for each case: a page's dialogs are counted per view.
        view_.reset();
        view_ = std::make_unique<kit::WebView>();
        view_->setFrame(QRectF(0, 60, 375, 547));
        screen_->view()->addSubview(view_.get());
        view_->show();
        bool finished = false;
        QObject::connect(view_.get(), &kit::WebView::didFinishLoad, [&] { finished = true; });
        view_->loadUrl(url("ask"));
        ASSERT_TRUE(waitUntil([&] { return finished && !view_->isLoading(); }, 30));
        const qsizetype before = sheets_.size();
        evaluate("setTimeout(ask, 0)");
        ASSERT_TRUE(waitUntil([&] { return view_->title() == c.title; }, 30)) << qPrintable(view_->title());
        EXPECT_EQ(sheets_.mid(before), QStringList({"sure?", "name?"}));
        EXPECT_EQ(promptDefault, "def");
    }
}

TEST_F(WebViewOnScreenTest, AViewThatGoesWhileItsPageWaitsForADialogLeavesNothingBehind)
{
    onSheet_ = [&](kit::AlertController*) { view_.reset(); };
    page("one", "One", "<script>setTimeout(function () { alert('first'); }, 0);</script>");
    view_->loadUrl(url("one"));
    ASSERT_TRUE(waitUntil([&] { return !view_; }, 30));
    ASSERT_TRUE(testing_support::mainQueueFence());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(waitUntil([&] { return kit::AlertController::visibleAlert() == nullptr; }, 10));
    kit::Touch::tap(&window_, QPointF(50, 30));
    EXPECT_EQ(taps_, 1);
}

TEST_F(WebViewOnScreenTest, APagePastTheMemoryBoundIsEndedShownAsFailedAndBackLeavesIt)
{
    kit::WebEngine::setMemoryBound(192LL << 20);
    const auto unbound = qScopeGuard([] { kit::WebEngine::setMemoryBound(0); });
    // Grows by 16 MiB a tenth of a second, to at most 768 MiB.
    page("start", "Start", "<a id=grow href=\"/grow\">grow</a>");
    page("grow", "Grow",
         "<script>var kept = []; var t = setInterval(function () { var b = new Uint8Array(16 << 20); "
         "for (var i = 0; i < b.length; i += 4096) b[i] = 1; kept.push(b); "
         "if (kept.length >= 48) clearInterval(t); }, 100);</script>");
    view_->loadUrl(url("start"));
    ASSERT_TRUE(loaded(0));
    evaluate("document.getElementById('grow').click()");
    ASSERT_TRUE(waitUntil([&] { return !failures_.isEmpty(); }, 120));
    EXPECT_TRUE(failures_.first().contains("bound")) << qPrintable(failures_.first());
    EXPECT_TRUE(view_->showsPageEnded());

    // Back leaves the page that ended instead of loading it again.
    ASSERT_TRUE(view_->canGoBack());
    view_->goBack();
    ASSERT_TRUE(waitUntil([&] { return view_->title() == "Start" && !view_->isLoading(); }, 30))
        << qPrintable(view_->title());
    EXPECT_FALSE(view_->showsPageEnded());
    EXPECT_EQ(view_->url(), url("start"));
    EXPECT_EQ(evaluate("document.getElementById('grow').textContent"), "grow");
    EXPECT_EQ(failures_.size(), 1);
    EXPECT_EQ(standin_.api().requestCount("grow"), 1);
}

} // namespace
