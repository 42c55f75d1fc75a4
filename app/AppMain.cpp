#include "app/AppMain.h"

#include "app/AppDelegate.h"
#include "platform/ui/graphics/Fonts.h"
#include "platform/ui/web/WebView.h"
#include "platform/ui/view/Window.h"

#include <QApplication>
#include <QFileOpenEvent>
#include <QUrl>
#include <cstdio>
#include <malloc.h>

namespace {

// Incoming URLs reach the application as arguments ("veltora scheme://...")
// or, where the desktop sends them, as file-open events.
class UrlEvents : public QObject {
public:
    explicit UrlEvents(AppDelegate* delegate) : QObject(delegate), delegate_(delegate) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FileOpen) {
            const QUrl url = static_cast<QFileOpenEvent*>(event)->url();
            if (url.isValid() && !url.isLocalFile())
                delegate_->applicationOpenURLSourceApplicationAnnotation(url);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    AppDelegate* delegate_;
};

} // namespace

int AppMain::run(int argc, char** argv, const Launched& launched)
{
    // Two heaps for the whole process instead of one per thread: Qt's
    // painting and scaling pools, the network thread and the decoders each
    // start threads that allocate little, and a heap of its own holds pages
    // for each of them long after. Nearly everything is allocated on the
    // main thread, so the threads seldom wait on each other for it.
    mallopt(M_ARENA_MAX, 2);
    kit::WebEngine::prepare();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName("veltora");
    QCoreApplication::setApplicationVersion("1.0");
    QApplication::setQuitOnLastWindowClosed(true);

    kit::Fonts::install();

    AppDelegate delegate;
    app.installEventFilter(new UrlEvents(&delegate));
    // With VELTORA_FIRST_PAINT set, the application writes "painted" on its
    // standard output once its window has painted for the first time (the
    // cold-start benchmark times launch to that line). It comes before
    // anything else that waits for that paint.
    if (qEnvironmentVariableIsSet("VELTORA_FIRST_PAINT"))
        kit::Window::afterFirstPaint(nullptr, [] {
            std::fputs("painted\n", stdout);
            std::fflush(stdout);
        });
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

    delegate.applicationDidFinishLaunchingWithOptions({});
    for (int i = 1; i < argc; ++i) {
        const QUrl url(QString::fromLocal8Bit(argv[i]));
        if (url.isValid() && !url.scheme().isEmpty() && !url.isLocalFile())
            delegate.applicationOpenURLSourceApplicationAnnotation(url);
    }
    if (launched)
        launched(&delegate);
    return app.exec();
}
