#pragma once

#include "platform/ui/web/ScriptDialogLimiter.h"
#include "platform/ui/view/View.h"
#include "platform/ui/web/WebContent.h"
#include "platform/ui/web/WebEngine.h"

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>

namespace kit {

class AlertController;
class Label;
class Timer;

// A view that shows web pages, over Qt WebEngine (the engine's view filling
// the view's bounds). The engine is a library of its own (WebContent),
// loaded when the first web view is made; should it fail to load, every
// load fails with didFailLoad.
//
// Only http and https pages are loaded: a URL of any other scheme, whether
// given to loadUrl or asked for by a page (a link, a redirect of a server
// reply, a script, a new window), is refused and reported with didFailLoad.
// Links that ask for a new window open in this view. Pages run in the
// engine's off-the-record profile: nothing is stored on disk. Pages show
// no scroll bars, as on a phone.
//
// A page's script dialogs (alert, confirm, prompt) are alerts presented in
// the view's window; the page waits for the answer, the application does
// not. A page that keeps opening them, from its own site or from frames of
// any others, is stopped from opening more (see ScriptDialogLimiter). A page whose process grows past the engine's memory
// bound (WebEngine::memoryBound) is ended; that, like a crash of the page's
// process, is reported with didFailLoad and the view shows a notice in the
// page's place until the next load starts (back leaves the page that ended).
//
// Reports (all on the main thread):
//   didStartLoad     a main-frame load began (also for each redirect chain
//                    and each followed link)
//   didFinishLoad    it ended with the page shown
//   didFailLoad      it failed (network, HTTP error, refused scheme); the
//                    text is the engine's error. A load that is stopped, or
//                    that gives way to a newer one, just ends (isLoading()
//                    turns false) without a report.
//   progressChanged  0 to 1 while loading
class WebView : public View {
    Q_OBJECT
public:
    explicit WebView(QWidget* parent = nullptr);
    ~WebView() override;

    void loadUrl(const QUrl& url);       // http and https only; anything else is refused: didFailLoad
    // A page asked for with headers of its own ("name", "value").
    void loadRequest(const QUrl& url, const QList<QPair<QByteArray, QByteArray>>& headers = {});
    void loadHtml(const QString& html, const QUrl& baseUrl = {});
    QUrl url() const;
    QString title() const;
    double estimatedProgress() const;    // 0 to 1
    bool isLoading() const;
    bool canGoBack() const;
    void goBack();
    void reload();
    void evaluateJavaScript(const QString& script, std::function<void(const QVariant&)> done = {});

    // Media in a page plays inside the page (there is no separate full-screen
    // player on the desktop); the setting is kept for the screens that set it.
    void setAllowsInlineMediaPlayback(bool allows) { inlineMedia_ = allows; }
    // Whether a page's media waits for a touch before it plays (the default);
    // off, a video with autoplay starts as soon as it can.
    void setMediaPlaybackRequiresUserAction(bool required);

    // Whether a URL may be loaded: http or https with a host.
    static bool isAllowedUrl(const QUrl& url);

    // The script dialog shown now, if any.
    AlertController* scriptDialog() const;
    // The text the view shows when its page's process has ended.
    static QString pageEndedText();
    // Whether it shows it now.
    bool showsPageEnded() const;

signals:
    void didStartLoad();
    void didFinishLoad();
    void didFailLoad(const QString& error);
    void titleChanged(const QString& title);
    void progressChanged(double progress);

protected:
    void layoutSubviews() override;

private:
    void refuse(const QUrl& url);
    void fail(const QString& error);
    bool withoutEngine();
    void showScriptDialog(const WebContent::ScriptDialog& dialog, WebContent::ScriptDialogAnswer answer);
    void closeScriptDialog();
    void pageProcessEnded(const QString& reason);
    void watchMemory();

    WebContent* content_ = nullptr;
    ScriptDialogLimiter dialogLimiter_;
    QPointer<AlertController> dialog_;
    WebContent::ScriptDialogAnswer dialogAnswer_;
    QPointer<Timer> memoryWatch_;
    QPointer<Label> endedNotice_;
    double progress_ = 0;
    bool inlineMedia_ = true;
};

} // namespace kit
