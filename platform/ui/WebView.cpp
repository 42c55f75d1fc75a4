/*
 * Wraps web content made by a separately loaded library behind a view that accepts only http and
 * https URLs with a host. The constructor wires the content's reports to the view's signals. Every
 * refusal and every call made without an engine becomes a didFailLoad, queued so it arrives after
 * the call returns. When the library or its entry point cannot be had, content_ stays null,
 * queries give empty answers and navigation calls report failure.
 */
#include "platform/ui/WebView.h"

#include "platform/core/LoadableLibrary.h"
#include "platform/ui/WebContent.h"
#include "platform/core/Guard.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaObject>
#include <mutex>

namespace kit {

WebContent* WebContent::create(QWidget* parent, Reports reports)
{
    using Create = WebContent* (*)(QWidget*, Reports);
    // The entry point is looked up at most once per process, even across threads; if it is not
    // found, every later call returns null.
    static Create create = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        create = reinterpret_cast<Create>(LoadableLibrary::entryPoint(kLibraryName, kEntryPoint));
    });
    return create ? create(parent, std::move(reports)) : nullptr;
}

WebView::WebView(QWidget* parent) : View(parent)
{
    WebContent::Reports r;
    // The engine asks this same check for its own navigations, so links and redirects meet the
    // rule loadUrl applies.
    r.allows = [](const QUrl& url) { return isAllowedUrl(url); };
    r.refused = [this](const QUrl& url) { refuse(url); };
    r.started = [this] { emit didStartLoad(); };
    r.finished = [this] { emit didFinishLoad(); };
    r.failed = [this](const QString& error) { emit didFailLoad(error); };
    r.progress = [this](int percent) {
        // Percent is clamped first: 150 gives 1.0 and -5 gives 0.0; repeated values emit nothing.
        const double p = qBound(0, percent, 100) / 100.0;
        if (p == progress_)
            return;
        progress_ = p;
        emit progressChanged(p);
    };
    r.titleChanged = [this](const QString& title) { emit titleChanged(title); };
    // Requests for a new window load in this view, passing through the URL check again.
    r.newWindowRequested = [this](const QUrl& url) { loadUrl(url); };
    content_ = WebContent::create(this, std::move(r));
    // The content widget starts out at the view's size; later resizes go through layoutSubviews.
    if (content_)
        content_->widget()->setGeometry(rect());
}

// The view owns its content and deletes it with itself.
WebView::~WebView() { delete content_; }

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
    fail(error);
}

void WebView::fail(const QString& error)
{
    // Reported after the caller's call has returned, as a load failure would be.
    QMetaObject::invokeMethod(this, [this, error] { emit didFailLoad(error); }, Qt::QueuedConnection);
}

bool WebView::withoutEngine()
{
    if (content_)
        return false;
    // Reports the missing engine through the same queued failure path as a refused URL.
    fail(QStringLiteral("the web engine is not available"));
    return true;
}

void WebView::loadUrl(const QUrl& url)
{
    if (!isAllowedUrl(url)) {
        refuse(url);
        return;
    }
    if (!withoutEngine())
        content_->load(url, {});
}

void WebView::loadRequest(const QNetworkRequest& request)
{
    if (!isAllowedUrl(request.url())) {
        refuse(request.url());
        return;
    }
    if (withoutEngine())
        return;
    WebContent::Headers headers;
    // Each raw header of the request is handed on as a name and value pair.
    for (const QByteArray& name : request.rawHeaderList())
        headers.append({name, request.rawHeader(name)});
    content_->load(request.url(), headers);
}

void WebView::loadHtml(const QString& html, const QUrl& baseUrl)
{
    // HTML is loaded without the scheme check; the base URL is passed on as given.
    if (!withoutEngine())
        content_->setHtml(html, baseUrl);
}

// Without an engine these give an empty URL, an empty title and false.
QUrl WebView::url() const { return content_ ? content_->url() : QUrl(); }
QString WebView::title() const { return content_ ? content_->title() : QString(); }
double WebView::estimatedProgress() const { return progress_; }
bool WebView::isLoading() const { return content_ && content_->isLoading(); }
bool WebView::canGoBack() const { return content_ && content_->canGoBack(); }

void WebView::goBack()
{
    if (content_)
        content_->goBack();
}

void WebView::reload()
{
    if (content_)
        content_->reload();
}

void WebView::evaluateJavaScript(const QString& script, std::function<void(const QVariant&)> done)
{
    if (!content_)
        return;
    if (!done) {
        // With no callback, the script runs with an empty one.
        content_->runJavaScript(script, {});
        return;
    }
    // The answer is dropped if the view has gone by then.
    content_->runJavaScript(script, guard(this, [done = std::move(done)](const QVariant& result) { done(result); }));
}

void WebView::setMediaPlaybackRequiresUserAction(bool required)
{
    if (content_)
        content_->setPlaybackRequiresUserGesture(required);
}

void WebView::layoutSubviews()
{
    // Keeps the content widget filling the view on every layout.
    if (content_)
        content_->widget()->setGeometry(QRect(QPoint(0, 0), size()));
}

// Each variable is set only when absent, so values already in the environment take precedence.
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
