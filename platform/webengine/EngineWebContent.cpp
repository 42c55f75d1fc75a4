#include "platform/webengine/EngineWebContent.h"

#include <QDebug>
#include <QWebEngineHistory>
#include <QWebEngineHttpRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace kit {

// The page behind a web view: puts every navigation to the view's rule.
class EngineWebPage : public QWebEnginePage {
public:
    EngineWebPage(const WebContent::Reports& reports, QObject* parent)
        : QWebEnginePage(QWebEngineProfile::defaultProfile(), parent), reports_(reports)
    {
    }

    // Set by setHtml: the next main-frame navigation is the page's own
    // content (a data URL), not a link.
    bool htmlPending = false;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        if (reports_.allows && reports_.allows(url))
            return true;
        if (isMainFrame && htmlPending && type == NavigationTypeTyped && url.scheme() == QLatin1String("data")) {
            htmlPending = false;
            return true;
        }
        // Frames the page makes of its own (about:blank, about:srcdoc) are
        // not navigations to somewhere else.
        if (!isMainFrame && url.scheme() == QLatin1String("about"))
            return true;
        if (isMainFrame) {
            if (reports_.refused)
                reports_.refused(url);
        } else {
            qWarning().noquote() << "WebView: refused a frame of scheme" << url.scheme();
        }
        return false;
    }

private:
    const WebContent::Reports& reports_;
};

EngineWebContent::EngineWebContent(QWidget* parent, Reports reports)
    : reports_(std::move(reports)), view_(new QWebEngineView(parent)), page_(new EngineWebPage(reports_, parent))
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
    view_->show();

    QObject::connect(page_, &QWebEnginePage::loadingChanged, view_, [this](const QWebEngineLoadingInfo& info) {
        switch (info.status()) {
        case QWebEngineLoadingInfo::LoadStartedStatus:
            if (reports_.started)
                reports_.started();
            break;
        case QWebEngineLoadingInfo::LoadSucceededStatus:
            if (reports_.finished)
                reports_.finished();
            break;
        case QWebEngineLoadingInfo::LoadStoppedStatus:
            // Stopped in code, or given way to a newer load (or a refused
            // one, which is reported by itself): not a failure of the page.
            break;
        case QWebEngineLoadingInfo::LoadFailedStatus: {
            QString error = info.errorString();
            if (error.isEmpty())
                error = QStringLiteral("the page could not be loaded (error %1)").arg(info.errorCode());
            if (reports_.failed)
                reports_.failed(error);
            break;
        }
        }
    });
    QObject::connect(page_, &QWebEnginePage::loadProgress, view_, [this](int percent) {
        if (reports_.progress)
            reports_.progress(percent);
    });
    QObject::connect(page_, &QWebEnginePage::titleChanged, view_, [this](const QString& title) {
        if (reports_.titleChanged)
            reports_.titleChanged(title);
    });
    QObject::connect(page_, &QWebEnginePage::newWindowRequested, view_, [this](QWebEngineNewWindowRequest& request) {
        if (reports_.newWindowRequested)
            reports_.newWindowRequested(request.requestedUrl());
    });
}

EngineWebContent::~EngineWebContent()
{
    // The view lets go of its page before the page goes.
    delete view_;
    delete page_;
}

QWidget* EngineWebContent::widget() const { return view_; }

void EngineWebContent::load(const QUrl& url, const Headers& headers)
{
    page_->htmlPending = false;
    if (headers.isEmpty()) {
        page_->load(url);
        return;
    }
    QWebEngineHttpRequest r(url);
    for (const auto& [name, value] : headers)
        r.setHeader(name, value);
    page_->load(r);
}

void EngineWebContent::setHtml(const QString& html, const QUrl& baseUrl)
{
    page_->htmlPending = true;
    page_->setHtml(html, baseUrl);
}

QUrl EngineWebContent::url() const { return page_->url(); }
QString EngineWebContent::title() const { return page_->title(); }
bool EngineWebContent::isLoading() const { return page_->isLoading(); }
bool EngineWebContent::canGoBack() const { return page_->history()->canGoBack(); }
void EngineWebContent::goBack() { page_->history()->back(); }
void EngineWebContent::reload() { page_->triggerAction(QWebEnginePage::Reload); }
void EngineWebContent::runJavaScript(const QString& script, std::function<void(const QVariant&)> done)
{
    if (!done)
        page_->runJavaScript(script);
    else
        page_->runJavaScript(script, [done = std::move(done)](const QVariant& result) { done(result); });
}

void EngineWebContent::setPlaybackRequiresUserGesture(bool required)
{
    page_->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, required);
}

} // namespace kit

extern "C" __attribute__((visibility("default"))) kit::WebContent* kit_web_engine_create(
    QWidget* parent, kit::WebContent::Reports reports)
{
    return new kit::EngineWebContent(parent, std::move(reports));
}
