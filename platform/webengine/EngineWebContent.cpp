#include "platform/webengine/EngineWebContent.h"

#include <QDebug>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QWebEngineHistory>
#include <QWebEngineHttpRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <csignal>
#include <memory>

namespace kit {

// The page behind a web view: puts every navigation to the view's rule and
// hands script dialogs to the view.
class EngineWebPage : public QWebEnginePage {
public:
    EngineWebPage(const WebContent::Reports* reports, QObject* parent)
        : QWebEnginePage(QWebEngineProfile::defaultProfile(), parent), reports_(reports)
    {
    }

    // Set by setHtml: the next main-frame navigation is the page's own
    // content (a data URL), not a link.
    bool htmlPending = false;
    // Why the page's process is being ended by us (empty: it ended on its own).
    QString endReason;

    bool inDialog() const { return dialog_ != nullptr; }

    // The content goes while a dialog of the page is open: the dialog is
    // answered as cancelled, and the page and its view go once the engine's
    // call into the page has returned.
    void orphan(QWebEngineView* view)
    {
        reports_ = nullptr;
        view_ = view;
        if (dialog_)
            dialog_->finish(false, {});
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        if (reports_ && reports_->allows && reports_->allows(url))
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
            if (reports_ && reports_->refused)
                reports_->refused(url);
        } else {
            qWarning().noquote() << "WebView: refused a frame of scheme" << url.scheme();
        }
        return false;
    }

    void javaScriptAlert(const QUrl& origin, const QString& msg) override
    {
        ask({WebContent::ScriptDialog::Kind::Alert, origin, msg, {}});
    }
    bool javaScriptConfirm(const QUrl& origin, const QString& msg) override
    {
        return ask({WebContent::ScriptDialog::Kind::Confirm, origin, msg, {}}).accepted;
    }
    bool javaScriptPrompt(const QUrl& origin, const QString& msg, const QString& defaultValue, QString* result) override
    {
        const Answer a = ask({WebContent::ScriptDialog::Kind::Prompt, origin, msg, defaultValue});
        if (a.accepted && result)
            *result = a.text;
        return a.accepted;
    }

private:
    struct Answer {
        bool accepted = false;
        QString text;
    };
    // One open dialog: the loop the engine's call waits in, until the
    // answer comes. The answer may come after the call has returned (the
    // page went first); it then changes nothing.
    struct Dialog {
        QEventLoop loop;
        Answer answer;
        bool done = false;
        void finish(bool accepted, const QString& text)
        {
            if (done)
                return;
            done = true;
            answer = {accepted, text};
            loop.quit();
        }
    };

    // The engine asks on the main thread and waits for the answer (the
    // page's script is held until then). The wait runs the event loop, so
    // the application goes on answering the user meanwhile; nothing is
    // modal.
    Answer ask(const WebContent::ScriptDialog& request)
    {
        if (!reports_ || !reports_->scriptDialog || dialog_)
            return {};
        auto dialog = std::make_shared<Dialog>();
        std::weak_ptr<Dialog> weak = dialog;
        dialog_ = dialog.get();
        reports_->scriptDialog(request, [weak](bool accepted, const QString& text) {
            if (auto d = weak.lock())
                d->finish(accepted, text);
        });
        if (!dialog->done)
            dialog->loop.exec();
        dialog_ = nullptr;
        if (!reports_) {
            // Orphaned meanwhile: nothing refers to the page or its view now.
            if (view_)
                view_->deleteLater();
            deleteLater();
        }
        return dialog->answer;
    }

    const WebContent::Reports* reports_;
    Dialog* dialog_ = nullptr;
    QPointer<QWebEngineView> view_;
};

EngineWebContent::EngineWebContent(QWidget* parent, Reports reports)
    : reports_(std::move(reports)), view_(new QWebEngineView(parent)), page_(new EngineWebPage(&reports_, parent))
{
    QWebEngineSettings* s = page_->settings();
    // Unknown schemes are put to acceptNavigationRequest like any other
    // (which refuses them, so they never reach the desktop's URL handlers);
    // with the "disallow" policy they would be dropped without a word.
    s->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowAllUnknownUrlSchemes);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    // Pages scroll as on a phone: no scroll bars drawn beside them.
    s->setAttribute(QWebEngineSettings::ShowScrollBars, false);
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
    QObject::connect(page_, &QWebEnginePage::renderProcessTerminated, view_,
                     [this](QWebEnginePage::RenderProcessTerminationStatus status, int code) {
                         if (status == QWebEnginePage::NormalTerminationStatus && page_->endReason.isEmpty())
                             return;
                         QString reason = page_->endReason;
                         page_->endReason.clear();
                         if (reason.isEmpty())
                             reason = status == QWebEnginePage::CrashedTerminationStatus
                                          ? QStringLiteral("the page's process crashed (code %1)").arg(code)
                                          : QStringLiteral("the page's process was ended (code %1)").arg(code);
                         if (reports_.pageProcessEnded)
                             reports_.pageProcessEnded(reason);
                     });
    QObject::connect(page_, &QWebEnginePage::newWindowRequested, view_, [this](QWebEngineNewWindowRequest& request) {
        if (reports_.newWindowRequested)
            reports_.newWindowRequested(request.requestedUrl());
    });
}

EngineWebContent::~EngineWebContent()
{
    if (page_->inDialog()) {
        // The engine's call into the page is still on the stack, waiting for
        // the dialog: the page and its view go once it has returned.
        QObject::disconnect(page_, nullptr, view_, nullptr);
        view_->hide();
        view_->setParent(nullptr);
        page_->setParent(nullptr);
        page_->orphan(view_);
        return;
    }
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

qint64 EngineWebContent::pageProcessMemory() const
{
    const qint64 pid = page_->renderProcessPid();
    if (pid <= 0)
        return 0;
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // "VmRSS:    123456 kB"
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith("VmRSS:"))
            continue;
        const QList<QByteArray> parts = line.mid(6).simplified().split(' ');
        return parts.isEmpty() ? 0 : parts.first().toLongLong() * 1024;
    }
    return 0;
}

void EngineWebContent::endPageProcess(const QString& reason)
{
    const qint64 pid = page_->renderProcessPid();
    if (pid <= 0)
        return;
    page_->endReason = reason;
    ::kill(pid_t(pid), SIGKILL);
}

} // namespace kit

extern "C" __attribute__((visibility("default"))) kit::WebContent* kit_web_engine_create(
    QWidget* parent, kit::WebContent::Reports reports)
{
    return new kit::EngineWebContent(parent, std::move(reports));
}
