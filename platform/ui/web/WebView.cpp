/*
 * Implements the web view over a web content loaded from its own library on the first
 * WebContent::create. The constructor wires the content's reports to the view: navigation checks
 * use isAllowedUrl, refusals and a missing engine become a queued didFailLoad, and script dialogs
 * become alerts gated by a ScriptDialogLimiter. At most one dialog is held at a time, as dialog_
 * plus the page's pending dialogAnswer_. Loading, going back, reloading, the page's end and
 * destruction close that dialog before going on, so the page's waiting call gets a cancel. A
 * one-second timer compares the page process's memory with WebEngine::memoryBound, and an ended
 * process leaves a notice label over the page until the next load starts.
 */
#include "platform/ui/web/WebView.h"

#include "platform/core/system/LoadableLibrary.h"
#include "platform/ui/web/WebContent.h"
#include "platform/ui/web/WebEngine.h"
#include "platform/core/time/Guard.h"
#include "platform/core/time/Timer.h"
#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/graphics/Color.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/view/Window.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaObject>
#include <mutex>

#include <memory>

namespace kit {

// The library is looked up at most once per process, after the sandbox and engine flags are
// decided, so the environment is set before the engine loads; a failed lookup leaves create null
// and every call returns null.
WebContent* WebContent::create(QWidget* parent, Reports reports)
{
    using Create = WebContent* (*)(QWidget*, Reports);
    static Create create = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        WebEngine::decideSandbox();
        create = reinterpret_cast<Create>(LoadableLibrary::entryPoint(kLibraryName, kEntryPoint));
    });
    return create ? create(parent, std::move(reports)) : nullptr;
}

WebView::WebView(QWidget* parent) : View(parent)
{
    WebContent::Reports r;
    r.allows = [](const QUrl& url) { return isAllowedUrl(url); };
    r.refused = [this](const QUrl& url) { refuse(url); };
    // A new load hides the notice left by an ended page process, so the page shows again.
    r.started = [this] {
        if (endedNotice_)
            endedNotice_->setViewHidden(true);
        emit didStartLoad();
    };
    r.finished = [this] { emit didFinishLoad(); };
    r.failed = [this](const QString& error) { emit didFailLoad(error); };
    r.progress = [this](int percent) {
        // Clamped to 0..100 and scaled: 37 percent gives 0.37; a repeat of the same value emits
        // nothing.
        const double p = qBound(0, percent, 100) / 100.0;
        if (p == progress_)
            return;
        progress_ = p;
        emit progressChanged(p);
    };
    r.titleChanged = [this](const QString& title) { emit titleChanged(title); };
    // A new window replaces this view's page, going through loadUrl's scheme check like any other
    // URL.
    r.newWindowRequested = [this](const QUrl& url) { loadUrl(url); };
    r.scriptDialog = [this](const WebContent::ScriptDialog& dialog, WebContent::ScriptDialogAnswer answer) {
        showScriptDialog(dialog, std::move(answer));
    };
    r.pageProcessEnded = [this](const QString& reason) { pageProcessEnded(reason); };
    // Null when the engine library could not be loaded; loads then fail through withoutEngine and
    // the getters answer empty.
    content_ = WebContent::create(this, std::move(r));
    if (content_) {
        content_->widget()->setGeometry(rect());
        // The memory watch runs only when there is content to watch.
        memoryWatch_ = Timer::repeating(1.0, this, [this] { watchMemory(); });
    }
}

WebView::~WebView()
{
    // Any open dialog is answered as cancelled before the content is deleted, so the page's
    // waiting call has its answer.
    closeScriptDialog();
    delete content_;
}

bool WebView::isAllowedUrl(const QUrl& url)
{
    // The scheme is compared in lower case, so HTTPS passes too; an http URL with an empty host is
    // still refused.
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !url.host().isEmpty();
}

void WebView::refuse(const QUrl& url)
{
    // A URL with no scheme is named "(none)" in the message.
    const QString error = QStringLiteral("refused to load a URL of scheme \"%1\"")
                              .arg(url.scheme().isEmpty() ? QStringLiteral("(none)") : url.scheme());
    qWarning().noquote() << "WebView:" << error;
    fail(error);
}

// Queued with this view as context, so the report is dropped if the view is deleted before it
// runs.
void WebView::fail(const QString& error)
{
    // Reported after the caller's call has returned, as a load failure would be.
    QMetaObject::invokeMethod(this, [this, error] { emit didFailLoad(error); }, Qt::QueuedConnection);
}

// Returns true, after queuing a failure report, only when there is no content; callers then stop.
bool WebView::withoutEngine()
{
    if (content_)
        return false;
    fail(QStringLiteral("the web engine is not available"));
    return true;
}

void WebView::loadUrl(const QUrl& url)
{
    // Closed before the URL check, so even a refused URL cancels an open dialog.
    closeScriptDialog();
    if (!isAllowedUrl(url)) {
        refuse(url);
        return;
    }
    if (!withoutEngine())
        content_->load(url, {});
}

void WebView::loadRequest(const QUrl& url, const QList<QPair<QByteArray, QByteArray>>& headers)
{
    if (!isAllowedUrl(url)) {
        refuse(url);
        return;
    }
    if (withoutEngine())
        return;
    // Here a refused URL or a missing engine returns before this, leaving an open dialog as it is.
    closeScriptDialog();
    content_->load(url, headers);
}

void WebView::loadHtml(const QString& html, const QUrl& baseUrl)
{
    closeScriptDialog();
    if (!withoutEngine())
        content_->setHtml(html, baseUrl);
}

// Without an engine these answer as an empty view does: no URL, no title, not loading, no history.
QUrl WebView::url() const { return content_ ? content_->url() : QUrl(); }
QString WebView::title() const { return content_ ? content_->title() : QString(); }
double WebView::estimatedProgress() const { return progress_; }
bool WebView::isLoading() const { return content_ && content_->isLoading(); }
bool WebView::canGoBack() const { return content_ && content_->canGoBack(); }

void WebView::goBack()
{
    closeScriptDialog();
    if (content_)
        content_->goBack();
}

void WebView::reload()
{
    closeScriptDialog();
    if (content_)
        content_->reload();
}

void WebView::evaluateJavaScript(const QString& script, std::function<void(const QVariant&)> done)
{
    if (!content_)
        return;
    if (!done) {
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
    // The engine's widget and the ended-page notice both take the view's whole rectangle.
    if (content_)
        content_->widget()->setGeometry(QRect(QPoint(0, 0), size()));
    if (endedNotice_)
        endedNotice_->setFrame(QRectF(QPointF(0, 0), size()));
}

AlertController* WebView::scriptDialog() const { return dialog_; }

void WebView::showScriptDialog(const WebContent::ScriptDialog& dialog, WebContent::ScriptDialogAnswer answer)
{
    // A page out of sight (another tab, a screen below) asks nothing of the
    // user; nor does one without a window to show the alert in.
    Window* window = viewWindow();
    ViewController* root = window ? window->rootViewController() : nullptr;
    const QString site = dialog.origin.host();
    // A dialog while another is open, a view without a root controller or not visible, or a
    // limiter refusal is answered at once as cancelled; the limiter is asked last, so dialogs
    // turned away for the other reasons are not counted.
    if (dialog_ || !root || !isVisible() || !dialogLimiter_.allow()) {
        answer(false, {});
        return;
    }
    // The title is the asking page's host, or a fixed label when the origin has no host.
    auto* alert = new AlertController(site.isEmpty() ? QStringLiteral("网页") : site, dialog.message,
                                      AlertController::Style::Alert);
    alert->setObjectName(QStringLiteral("scriptDialog"));
    if (dialog.kind == WebContent::ScriptDialog::Kind::Prompt)
        alert->addTextField([text = dialog.defaultText](TextField* field) { field->setText(text); });
    QPointer<WebView> self(this);
    QPointer<AlertController> shown(alert);
    // reply answers at most once: it moves dialogAnswer_ out and empties it, so a later tap or
    // closeScriptDialog finds nothing; answered() starts the limiter's gap before the page is
    // told.
    auto reply = [self](bool accepted, const QString& text) {
        if (!self || !self->dialogAnswer_)
            return;
        const WebContent::ScriptDialogAnswer a = std::move(self->dialogAnswer_);
        self->dialogAnswer_ = {};
        self->dialog_ = nullptr;
        self->dialogLimiter_.answered();
        a(accepted, text);
    };
    // Confirm and prompt get a cancel action; an alert has only the default one, which answers as
    // accepted.
    if (dialog.kind != WebContent::ScriptDialog::Kind::Alert)
        alert->addAction(QStringLiteral("取消"), AlertAction::Style::Cancel, [reply](AlertAction*) { reply(false, {}); });
    // The prompt's text is read from the alert's first field only while the alert still exists;
    // otherwise the text is empty.
    alert->addAction(QStringLiteral("确定"), AlertAction::Style::Default, [reply, shown](AlertAction*) {
        const QList<TextField*> fields = shown ? shown->textFields() : QList<TextField*>();
        reply(true, fields.isEmpty() ? QString() : fields.first()->text());
    });
    // Set before presenting, so closeScriptDialog can answer the page even if the alert is never
    // presented.
    dialog_ = alert;
    dialogAnswer_ = std::move(answer);
    // Presented through the kit's owning call: the alert goes with its
    // presenter. Should the presenter be taken by another screen by then,
    // the alert is refused and deleted, and the page told it was cancelled.
    ViewController* top = root->topPresentedViewController();
    // Presenting waits for the top controller's transition; the guarded pointers tell whether the
    // view and alert still exist and whether this alert is still the current dialog.
    top->afterTransition([top, shown, self] {
        if (!shown || !self || self->dialog_ != shown)
            return; // answered (and let go) meanwhile
        if (!top->present(std::unique_ptr<AlertController>(shown.data()), true) && self)
            self->closeScriptDialog();
    });
}

void WebView::closeScriptDialog()
{
    // Does nothing unless a page is waiting for an answer.
    if (!dialogAnswer_)
        return;
    // The answer is moved out and cleared first, so a reply arriving afterwards finds nothing to
    // answer.
    const WebContent::ScriptDialogAnswer a = std::move(dialogAnswer_);
    dialogAnswer_ = {};
    if (AlertController* alert = dialog_) {
        dialog_ = nullptr;
        // A presented alert that is not mid-transition is dismissed, and one never presented is
        // deleted later; a presented alert that is mid-transition is left to its transition.
        if (alert->presentingViewController() && !alert->isTransitioning())
            alert->dismissViewController(false);
        else if (!alert->presentingViewController())
            alert->deleteLater();
    }
    // The page is told last, once the view no longer refers to the dialog.
    a(false, {});
}

QString WebView::pageEndedText() { return QStringLiteral("页面已停止运行"); }

void WebView::pageProcessEnded(const QString& reason)
{
    qWarning().noquote() << "WebView:" << reason;
    closeScriptDialog();
    // The page is gone; a notice says so in its place. It is no page of its
    // own: the history stays as it was, so back leaves the page that ended
    // rather than loading it again.
    if (!endedNotice_) {
        // The notice is made once and reused; the next load's start report hides it.
        auto* notice = new Label(pageEndedText(), this);
        notice->setObjectName(QStringLiteral("pageEnded"));
        notice->setBackgroundColor(Color::whiteColor());
        notice->setTextColor(Color::rgb(102, 102, 102));
        notice->setTextAlignment(Qt::AlignHCenter);
        notice->setNumberOfLines(0);
        endedNotice_ = notice;
    }
    endedNotice_->setFrame(QRectF(QPointF(0, 0), size()));
    endedNotice_->setViewHidden(false);
    // Raised above the engine's widget, which is also a child of this view.
    endedNotice_->raise();
    // Emitted directly, unlike the queued report of fail().
    emit didFailLoad(reason);
}

bool WebView::showsPageEnded() const { return endedNotice_ && !endedNotice_->isViewHidden(); }

void WebView::watchMemory()
{
    if (!content_)
        return;
    // The bound is always positive, so a use of 0 (unknown) never ends the page; 1610612736 bytes
    // used against 1073741824 reads "1536 MiB, more than the bound of 1024 MiB".
    const qint64 bound = WebEngine::memoryBound();
    const qint64 used = content_->pageProcessMemory();
    if (used > bound)
        content_->endPageProcess(QStringLiteral("the page used %1 MiB, more than the bound of %2 MiB")
                                     .arg(used >> 20)
                                     .arg(bound >> 20));
}

} // namespace kit
