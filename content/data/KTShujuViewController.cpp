/*
 * Shows the market-data web page under a progress bar. Every load start, finish and failure
 * rechecks the web history. That check shows or hides the back strip and resizes the web view to
 * fit below it. The failed_ flag carries a failed first load over to the next viewWillAppear,
 * which loads the page again.
 */
#include "content/data/KTShujuViewController.h"

#include "common/net/AppConfig.h"
#include "common/helpers/ColorExtensions.h"
#include "common/helpers/HUDHelper.h"
#include "platform/services/Analytics.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/graphics/Color.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/controls/ProgressView.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/view/View.h"
#include "platform/ui/web/WebView.h"

#include <QDebug>
#include <QUrl>

KTShujuViewController::KTShujuViewController(QObject* parent) : kit::ViewController(parent) {}

QString KTShujuViewController::pageUrl() { return AppConfig::apiBaseUrl() + "index.php/Home/Index/veltoradata"; }

void KTShujuViewController::viewDidLoad()
{
    const QSizeF screen = kit::Screen::mainSize();
    auto* web = new kit::WebView;
    web->setBackgroundColor(kit::Color::gray());
    // updateBackButton repeats this height rule, so the two need to stay in step.
    web->setFrame(QRectF(0, 0, screen.width(), screen.height() - 60 - 44));
    connect(web, &kit::WebView::didFinishLoad, this, &KTShujuViewController::webViewDidFinishLoad);
    connect(web, &kit::WebView::didFailLoad, this, &KTShujuViewController::webViewDidFailLoad);
    // Rechecking at load start brings the strip up as soon as the history allows going back.
    connect(web, &kit::WebView::didStartLoad, this, &KTShujuViewController::updateBackButton);
    view()->addSubview(web);
    webView_ = web;

    // The way back to the market table once a link inside it was followed:
    // the page has no back control of its own, and this tab is its only way in.
    auto* bar = new kit::View(QRectF(0, 0, screen.width(), kBackBarHeight));
    bar->setObjectName(QStringLiteral("marketBackBar"));
    bar->setBackgroundColor(ColorExtensions::themeColor());
    auto* back = new kit::Button(kit::Button::Type::Custom);
    back->setObjectName(QStringLiteral("marketBack"));
    back->setFrame(QRectF(0, 0, 120, kBackBarHeight));
    back->setImage(kit::Image::named(QStringLiteral("navigative_back")));
    back->setTitle(QStringLiteral("返回行情"));
    back->setTitleColor(kit::Color::whiteColor());
    back->setFont(kit::Font::system(15));
    back->addAction(this, kit::Control::TouchUpInside, [this](kit::Control*) { goBack(); });
    bar->addSubview(back);
    // The strip starts hidden, since before any link is followed there is no history to go back
    // through.
    bar->setViewHidden(true);
    view()->addSubview(bar);
    backBar_ = bar;
    backButton_ = back;

    auto* progress = new kit::ProgressView(QRectF(0, 0, screen.width(), 2));
    progress->setBackgroundColor(kit::Color::black());
    web->addSubview(progress);
    // Because the bar sits inside the web view, it moves down with the page when the strip
    // appears.
    progress->raise();
    progressView_ = progress;

    web->loadUrl(QUrl(pageUrl()));
}

void KTShujuViewController::goBack()
{
    // updateBackButton runs even when nothing was undone, so the strip hides once the history is
    // used up.
    if (webView_ && webView_->canGoBack())
        webView_->goBack();
    updateBackButton();
}

void KTShujuViewController::updateBackButton()
{
    if (!backBar_ || !webView_)
        return;
    const bool shown = webView_->canGoBack();
    backBar_->setViewHidden(!shown);
    const QSizeF screen = kit::Screen::mainSize();
    // Example: with history, the web view starts 40 down and is 40 shorter; without history it
    // starts at 0 at full height.
    const double top = shown ? kBackBarHeight : 0;
    webView_->setFrame(QRectF(0, top, screen.width(), screen.height() - 60 - 44 - top));
}

void KTShujuViewController::webViewDidFinishLoad()
{
    updateBackButton();
    failed_ = false;
    progressView_->setProgress(1.0);
    // The bar stays visible until a load finishes, so its hidden state is what webViewDidFailLoad
    // uses to tell a failed first load apart.
    progressView_->setViewHidden(true);
}

void KTShujuViewController::webViewDidFailLoad(const QString& error)
{
    qWarning().noquote() << "KTShujuViewController: the market-data page did not load:" << error;
    updateBackButton();
    // Only a failure of the page itself: a refused link inside a loaded page
    // leaves the page as it is.
    if (!progressView_->isViewHidden()) {
        failed_ = true;
        HUDHelper::showError(QStringLiteral("加载失败"));
    }
}

void KTShujuViewController::viewWillAppear(bool animated)
{
    kit::ViewController::viewWillAppear(animated);
    kit::Analytics::beginPageView("KTShujuViewController");
    if (failed_ && webView_) {
        // The flag is cleared before reloading, so that a second failure sets it again.
        failed_ = false;
        webView_->loadUrl(QUrl(pageUrl()));
    }
}

void KTShujuViewController::viewWillDisappear(bool animated)
{
    kit::ViewController::viewWillDisappear(animated);
    kit::Analytics::endPageView("KTShujuViewController");
}
