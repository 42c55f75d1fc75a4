#include "platform/ui/WebView.h"

#include "platform/core/Guard.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaObject>
#include <QWebEngineHistory>
#include <QWebEngineHttpRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace kit {

// The page behind a WebView: checks every navigation's scheme.
class WebPage : public QWebEnginePage {
public:
    explicit WebPage(WebView* owner)
        : QWebEnginePage(QWebEngineProfile::defaultProfile(), owner), owner_(owner)
    {
    }

    // Set by loadHtml: the next main-frame navigation is the page's own
    // content (a data URL), not a link.
    bool htmlPending = false;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        if (WebView::isAllowedUrl(url))
            return true;
        if (isMainFrame && htmlPending && type == NavigationTypeTyped && url.scheme() == QLatin1String("data")) {
            htmlPending = false;
            return true;
        }
        // Frames the page makes of its own (about:blank, about:srcdoc) are
        // not navigations to somewhere else.
        if (!isMainFrame && url.scheme() == QLatin1String("about"))
            return true;
        if (isMainFrame)
            owner_->refuse(url);
        else
            qWarning().noquote() << "WebView: refused a frame of scheme" << url.scheme();
        return false;
    }

private:
    WebView* owner_;
};

WebView::WebView(QWidget* parent)
    : View(parent), view_(new QWebEngineView(this)), page_(new WebPage(this))
{
    QWebEngineSettings* s = page_->settings();
    // Unknown schemes are put to acceptNavigationRequest like any other
    // (which refuses them, so they never reach the desktop's URL handlers);
    // with the "disallow" policy they would be dropped without a word.
    s->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowAllUnknownUrlSchemes);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    view_->setPage(page_);
    view_->setGeometry(rect());
    view_->show();

    connect(page_, &QWebEnginePage::loadingChanged, this, &WebView::onLoadingChanged);
    connect(page_, &QWebEnginePage::loadProgress, this, [this](int percent) {
        const double p = qBound(0, percent, 100) / 100.0;
        if (p == progress_)
            return;
        progress_ = p;
        emit progressChanged(p);
    });
    connect(page_, &QWebEnginePage::titleChanged, this, &WebView::titleChanged);
    connect(page_, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest& request) { loadUrl(request.requestedUrl()); });
}

WebView::~WebView()
{
    // The view lets go of its page before the page goes.
    delete view_;
    delete page_;
}

bool WebView::isAllowedUrl(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !url.host().isEmpty();
}

void WebView::refuse(const QUrl& url)
{
    const QString error = QStringLiteral("refused to load a URL of scheme \"%1\"")
                              .arg(url.scheme().isEmpty() ? QStringLiteral("(none)") : url.scheme());
    qWarning().noquote() << "WebView:" << error;
    // Reported after the caller's call has returned, as a load failure would be.
    QMetaObject::invokeMethod(this, [this, error] { emit didFailLoad(error); }, Qt::QueuedConnection);
}

void WebView::loadUrl(const QUrl& url)
{
    if (!isAllowedUrl(url)) {
        refuse(url);
        return;
    }
    page_->htmlPending = false;
    page_->load(url);
}

void WebView::loadRequest(const QNetworkRequest& request)
{
    if (!isAllowedUrl(request.url())) {
        refuse(request.url());
        return;
    }
    QWebEngineHttpRequest r(request.url());
    for (const QByteArray& name : request.rawHeaderList())
        r.setHeader(name, request.rawHeader(name));
    page_->htmlPending = false;
    page_->load(r);
}

void WebView::loadHtml(const QString& html, const QUrl& baseUrl)
{
    page_->htmlPending = true;
    page_->setHtml(html, baseUrl);
}

QUrl WebView::url() const { return page_->url(); }
QString WebView::title() const { return page_->title(); }
double WebView::estimatedProgress() const { return progress_; }
bool WebView::isLoading() const { return page_->isLoading(); }
bool WebView::canGoBack() const { return page_->history()->canGoBack(); }
void WebView::goBack() { page_->history()->back(); }
void WebView::reload() { page_->triggerAction(QWebEnginePage::Reload); }
void WebView::evaluateJavaScript(const QString& script, std::function<void(const QVariant&)> done)
{
    if (!done) {
        page_->runJavaScript(script);
        return;
    }
    // The answer is dropped if the view has gone by then.
    page_->runJavaScript(script, guard(this, [done = std::move(done)](const QVariant& result) { done(result); }));
}

void WebView::setMediaPlaybackRequiresUserAction(bool required)
{
    page_->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, required);
}

void WebView::layoutSubviews() { view_->setGeometry(QRect(QPoint(0, 0), size())); }

void WebView::onLoadingChanged(const QWebEngineLoadingInfo& info)
{
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        emit didStartLoad();
        break;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        emit didFinishLoad();
        break;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        // Stopped in code, or given way to a newer load (or a refused one,
        // which is reported by itself): not a failure of the page.
        break;
    case QWebEngineLoadingInfo::LoadFailedStatus: {
        QString error = info.errorString();
        if (error.isEmpty())
            error = QStringLiteral("the page could not be loaded (error %1)").arg(info.errorCode());
        emit didFailLoad(error);
        break;
    }
    }
}

void WebEngine::prepare()
{
    // The engine's sandbox cannot run as root or in these containers, and
    // there is no GPU: software rendering.
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The engine shares OpenGL contexts with the widgets; this must be set
    // before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

} // namespace kit
