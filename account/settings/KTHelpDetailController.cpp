/*
 * Shows one help article. viewDidLoad builds a full-screen web view and a 2-point progress bar,
 * connects the finish signal and loads articleUrl(). When loading finishes, the bar is filled and
 * hidden. setAautoid must therefore be called before the view loads, because the address is built
 * only once, here.
 */
#include "account/settings/KTHelpDetailController.h"

#include "common/net/AppConfig.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/graphics/Screen.h"

#include "platform/ui/controls/ProgressView.h"
#include "platform/ui/web/WebView.h"

KTHelpDetailController::KTHelpDetailController(QObject* parent) : kit::ViewController(parent) {}

QString KTHelpDetailController::articleUrl() const
{
    // The address is the base URL, then the article path, then the percent-escaped id; an empty id
    // leaves the path ending at "aautoid/".
    return AppConfig::apiBaseUrl() + QLatin1String(kArticlePath)
        + QString::fromLatin1(kit::HttpClient::percentEscape(aautoid_));
}

void KTHelpDetailController::viewDidLoad()
{
    const QSizeF screen = kit::Screen::mainSize();
    auto* web = new kit::WebView;
    web->setFrame(QRectF(QPointF(0, 0), screen));
    web->setBackgroundColor(QColor(Qt::gray));
    view()->addSubview(web);
    webView_ = web;
    auto* progress = new kit::ProgressView(QRectF(0, 0, screen.width(), 2));
    progress->setBackgroundColor(Qt::black);
    view()->addSubview(progress);
    progressView_ = progress;
    connect(web, &kit::WebView::didFinishLoad, this, &KTHelpDetailController::webViewDidFinishLoad);
    web->loadUrl(QUrl(articleUrl()));
}

kit::WebView* KTHelpDetailController::webView() const
{
    return webView_;
}

kit::ProgressView* KTHelpDetailController::progressView() const
{
    return progressView_;
}

void KTHelpDetailController::webViewDidFinishLoad()
{
    // The bar is a QPointer and may already be gone, so it is checked before use.
    if (progressView_) {
        progressView_->setProgress(1.0);
        progressView_->setViewHidden(true);
    }
}
