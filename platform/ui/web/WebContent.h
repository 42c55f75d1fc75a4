#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>

class QWidget;

namespace kit {

// What shows a WebView's pages: Qt WebEngine, in a shared library of its own
// (kit_web_engine) that is loaded when the first web view is made, so that
// starting the application neither maps nor relocates the engine. Its widget
// fills the web view. Reports come on the main thread.
class WebContent {
public:
    struct ScriptDialog {
        enum class Kind { Alert, Confirm, Prompt };
        Kind kind = Kind::Alert;
        QUrl origin;           // the page that asks
        QString message;
        QString defaultText;   // prompt only
    };
    // accepted: OK was chosen (an alert is always just closed); text: what
    // a prompt's field held.
    using ScriptDialogAnswer = std::function<void(bool accepted, const QString& text)>;
    struct Reports {
        // Whether the page may go to this URL (asked for every navigation of
        // the main frame and of frames); a refused main-frame navigation is
        // reported with `refused`.
        std::function<bool(const QUrl&)> allows;
        std::function<void(const QUrl&)> refused;
        std::function<void()> started;
        std::function<void()> finished;
        std::function<void(const QString& error)> failed;
        std::function<void(int percent)> progress;
        std::function<void(const QString& title)> titleChanged;
        std::function<void(const QUrl&)> newWindowRequested;
        // A script of the page asks for a dialog (alert, confirm or prompt);
        // the page waits until `answer` is called, once, while the rest of
        // the application goes on. Without this report a dialog is answered
        // as cancelled at once.
        std::function<void(const ScriptDialog& dialog, ScriptDialogAnswer answer)> scriptDialog;
        // The page's process has ended on its own (crashed, killed, or
        // stopped for using more memory than the engine's bound); the
        // text says why. The page shows nothing until the next load.
        std::function<void(const QString& reason)> pageProcessEnded;
    };
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    // Made with the engine's widget as a child of `parent`; null when the
    // engine cannot be loaded.
    static WebContent* create(QWidget* parent, Reports reports);
    virtual ~WebContent() = default;

    virtual QWidget* widget() const = 0;
    virtual void load(const QUrl& url, const Headers& headers) = 0;
    // The page's own content; its data-URL navigation is let through once.
    virtual void setHtml(const QString& html, const QUrl& baseUrl) = 0;
    virtual QUrl url() const = 0;
    virtual QString title() const = 0;
    virtual bool isLoading() const = 0;
    virtual bool canGoBack() const = 0;
    virtual void goBack() = 0;
    virtual void reload() = 0;
    // `done` may be empty; it is called on the main thread.
    virtual void runJavaScript(const QString& script, std::function<void(const QVariant&)> done) = 0;
    virtual void setPlaybackRequiresUserGesture(bool required) = 0;
    // The resident memory of the process showing the page, in bytes (0 when
    // it is not known).
    virtual qint64 pageProcessMemory() const = 0;
    // Ends the process showing the page; pageProcessEnded follows with
    // `reason`.
    virtual void endPageProcess(const QString& reason) = 0;

    static constexpr const char* kLibraryName = "libkit_web_engine.so";
    static constexpr const char* kEntryPoint = "kit_web_engine_create";
};

} // namespace kit
