/*
 * Builds the web page screen when its view loads: a themed bar with a back button and a title, the
 * web view below it, and a 2-point progress strip across the page's top. The web view's start,
 * finish and fail signals drive the strip, and the back button walks the page's history before it
 * closes the screen.
 */
#include "content/data/xiangqingViewController.h"

#include "common/helpers/ColorExtensions.h"
#include "common/helpers/HUDHelper.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/graphics/Color.h"
#include "platform/ui/graphics/Font.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/screens/NavigationBar.h"
#include "platform/ui/controls/ProgressView.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/view/View.h"
#include "platform/ui/web/WebView.h"

#include <QDebug>
#include <QUrl>

namespace {
// The status strip's height; the back button and the title sit below it, inside the bar.
constexpr double kStatus = kit::NavigationBar::kStatusHeight;
}

xiangqingViewController::xiangqingViewController(QObject* parent) : kit::ViewController(parent) {}

void xiangqingViewController::viewDidLoad()
{
    const QSizeF screen = kit::Screen::mainSize();
    const double w = screen.width(), h = screen.height();
    view()->setBackgroundColor(kit::Color::whiteColor());

    auto* bar = new kit::View(QRectF(0, 0, w, kBarHeight));
    bar->setBackgroundColor(ColorExtensions::themeColor());
    view()->addSubview(bar);

    auto* back = new kit::Button(kit::Button::Type::Custom);
    back->setFrame(QRectF(0, kStatus, 40, kBarHeight - kStatus));
    back->setImage(kit::Image::named("navigative_back"));
    back->addAction(this, kit::Control::TouchUpInside, [this](kit::Control*) { popov(); });
    bar->addSubview(back);
    backButton_ = back;

    auto* title = new kit::Label(QStringLiteral("内容详情"));
    title->setTextColor(kit::Color::whiteColor());
    title->setTextAlignment(Qt::AlignHCenter);
    // The title spans the whole bar and covers the back button, so it takes no touches and taps on
    // its left end reach the button.
    title->setFrame(QRectF(0, kStatus, w, kBarHeight - kStatus));
    title->setUserInteractionEnabled(false);
    bar->addSubview(title);
    titleLabel_ = title;

    auto* web = new kit::WebView;
    web->setFrame(QRectF(0, kBarHeight, w, h - kBarHeight));
    web->setBackgroundColor(kit::Color::gray());
    connect(web, &kit::WebView::didStartLoad, this, &xiangqingViewController::webViewDidStartLoad);
    connect(web, &kit::WebView::didFinishLoad, this, &xiangqingViewController::webViewDidFinishLoad);
    connect(web, &kit::WebView::didFailLoad, this, &xiangqingViewController::webViewDidFailLoad);
    view()->addSubview(web);
    webView_ = web;

    auto* progress = new kit::ProgressView(QRectF(0, 0, w, 2));
    progress->setBackgroundColor(kit::Color::black());
    web->addSubview(progress);
    // Raised so the strip stays above the web view's other subviews.
    progress->raise();
    progressView_ = progress;

    // url_ is read only here, so it must be set before the view loads.
    web->loadUrl(QUrl(url_));
}

void xiangqingViewController::popov()
{
    // Back first undoes navigation inside the page; only when no history is left does it dismiss
    // the presented screen.
    if (webView_ && webView_->canGoBack())
        webView_->goBack();
    else
        dismissViewController(true);
}

void xiangqingViewController::webViewDidStartLoad()
{
    progressView_->setViewHidden(false);
    // A fixed 0.3 marks the start; no finer progress is shown.
    progressView_->setProgress(0.3);
}

void xiangqingViewController::webViewDidFinishLoad()
{
    progressView_->setProgress(1.0);
    progressView_->setViewHidden(true);
}

void xiangqingViewController::webViewDidFailLoad(const QString& error)
{
    qWarning().noquote() << "xiangqingViewController: the page did not load:" << error;
    progressView_->setViewHidden(true);
    HUDHelper::showError(QStringLiteral("加载失败"), view());
}
