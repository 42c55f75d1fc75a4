/*
 * Sets web-engine environment defaults and creates the Qt application, then builds the delegate.
 * It sends file-open events and command-line URLs to the delegate, maps application state changes
 * to its background and foreground calls, and can schedule a picture of the first window before
 * the event loop runs.
 */
#include "app/AppDelegate.h"
#include "platform/core/Timer.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QDebug>
#include <QFileOpenEvent>
#include <QUrl>

namespace {

// Incoming URLs reach the application as arguments ("veltora scheme://...")
// or, where the desktop sends them, as file-open events.
class UrlEvents : public QObject {
public:
    // The filter is parented to the delegate, so it is deleted along with it.
    explicit UrlEvents(AppDelegate* delegate) : QObject(delegate), delegate_(delegate) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FileOpen) {
            const QUrl url = static_cast<QFileOpenEvent*>(event)->url();
            if (url.isValid() && !url.isLocalFile())
                delegate_->applicationOpenURLSourceApplicationAnnotation(url);
        }
        // The event is passed on to the base filter, which does not consume it, so other handlers
        // still see it.
        return QObject::eventFilter(watched, event);
    }

private:
    AppDelegate* delegate_;
};

// With VELTORA_SCREENSHOT set, the application saves a picture of its first
// screen there, VELTORA_SCREENSHOT_DELAY seconds (default 3) after launch.
void scheduleScreenshot(AppDelegate* delegate)
{
    const QString path = qEnvironmentVariable("VELTORA_SCREENSHOT");
    if (path.isEmpty())
        return;
    bool ok = false;
    double delay = qEnvironmentVariable("VELTORA_SCREENSHOT_DELAY").toDouble(&ok);
    // A missing, unparsable or negative delay falls back to 3 s. For example, "1.5" waits 1.5 s,
    // while "-2" or "abc" waits 3.
    if (!ok || delay < 0)
        delay = 3.0;
    // The timer is tied to the delegate. The window is looked up only when the timer fires,
    // because the delegate may build it late, after the guest-account wait.
    kit::Timer::singleShot(delay, delegate, [path] {
        kit::Window* w = kit::Window::lastWindow();
        if (!w) {
            qWarning().noquote() << "screenshot: no window to take";
            return;
        }
        // A failed save only warns; the application keeps running.
        if (!w->grab().save(path, "PNG"))
            qWarning().noquote() << "screenshot: could not write" << path;
    });
}

} // namespace

int main(int argc, char** argv)
{
    // Each variable is set only when it is absent, so values from the caller's environment win.
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Qt requires this attribute to be set before the QApplication is constructed.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName("veltora");
    QCoreApplication::setApplicationVersion("1.0");
    QApplication::setQuitOnLastWindowClosed(true);

    kit::Fonts::install();

    AppDelegate delegate;
    app.installEventFilter(new UrlEvents(&delegate));
    QObject::connect(&app, &QGuiApplication::applicationStateChanged, &delegate,
                     [&delegate, background = false](Qt::ApplicationState state) mutable {
                         if (state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended) {
                             if (!background)
                                 delegate.applicationDidEnterBackground();
                             background = true;
                         } else if (state == Qt::ApplicationActive && background) {
                             background = false;
                             delegate.applicationWillEnterForeground();
                         }
                     });

    // Launch runs first so that the payment URL opener is registered before any command-line URL
    // is handed in.
    delegate.applicationDidFinishLaunchingWithOptions({});
    for (int i = 1; i < argc; ++i) {
        const QUrl url(QString::fromLocal8Bit(argv[i]));
        // A URL needs a scheme and must not be a local file. An argument such as "-platform" has
        // no scheme and is skipped.
        if (url.isValid() && !url.scheme().isEmpty() && !url.isLocalFile())
            delegate.applicationOpenURLSourceApplicationAnnotation(url);
    }
    // Scheduled after launch so that the delay runs from the point where the window may already be
    // built.
    scheduleScreenshot(&delegate);
    return app.exec();
}
