#include "platform/ui/web/WebEngine.h"

#include <QCoreApplication>
#include <QDebug>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kit {

namespace {

constexpr qint64 kMiB = 1024 * 1024;
constexpr qint64 kDefaultMemoryMiB = 1024;

struct State {
    bool prepared = false;
    bool decided = false;
    bool sandboxed = false;
    QString offReason;
    qint64 memoryBound = 0;
};

State& state()
{
    static State s;
    return s;
}

// Whether this process may make a user namespace: tried in a child, which
// does nothing else before it ends.
bool userNamespacesAvailable()
{
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0)
        ::_exit(::unshare(CLONE_NEWUSER) == 0 ? 0 : 1);
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

qint64 memoryFromEnvironment()
{
    bool ok = false;
    const qint64 mib = qEnvironmentVariable("VELTORA_WEB_MEMORY_MB").toLongLong(&ok);
    return (ok && mib > 0 ? mib : kDefaultMemoryMiB) * kMiB;
}

} // namespace

QString WebEngine::sandboxObstacle(bool root, bool userNamespaces)
{
    if (root)
        return QStringLiteral("running as root");
    if (!userNamespaces)
        return QStringLiteral("user namespaces are not available here (a container?)");
    return {};
}

void WebEngine::prepare()
{
    State& s = state();
    if (s.prepared)
        return;
    s.prepared = true;
    if (s.memoryBound <= 0)
        s.memoryBound = memoryFromEnvironment();
    // The engine shares OpenGL contexts with the widgets; this must be set
    // before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The engine's flags go into the environment while this is the only
    // thread: libc's environment is not safe to change while other threads
    // (the media loader, the TLS set-up) may read it.
    decideSandbox();
}

void WebEngine::decideSandbox()
{
    State& s = state();
    if (s.decided)
        return;
    s.decided = true;
    if (s.memoryBound <= 0)
        s.memoryBound = memoryFromEnvironment();

    if (qEnvironmentVariable("QTWEBENGINE_DISABLE_SANDBOX") == QLatin1String("1"))
        s.offReason = QStringLiteral("switched off by QTWEBENGINE_DISABLE_SANDBOX");
    else {
        // As root the sandbox is off whatever the kernel offers, so the
        // probe's child is made only for other users.
        const bool root = ::geteuid() == 0;
        s.offReason = sandboxObstacle(root, !root && userNamespacesAvailable());
    }
    s.sandboxed = s.offReason.isEmpty();

    if (qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS")) {
        qInfo().noquote() << "web engine: flags from QTWEBENGINE_CHROMIUM_FLAGS:"
                          << qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS");
        if (s.sandboxed && qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(QLatin1String("--no-sandbox"))) {
            s.sandboxed = false;
            s.offReason = QStringLiteral("--no-sandbox in QTWEBENGINE_CHROMIUM_FLAGS");
        }
    } else {
        QByteArray flags = "--disable-gpu";
        flags += " --js-flags=--max-old-space-size=" + QByteArray::number(qMax<qint64>(64, s.memoryBound / kMiB / 2));
        if (!s.sandboxed)
            flags += " --no-sandbox";
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    }
    if (!s.sandboxed && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (s.sandboxed)
        qInfo().noquote() << "web engine: sandbox on";
    else
        qInfo().noquote() << "web engine: sandbox off:" << s.offReason;
}

bool WebEngine::isSandboxed()
{
    decideSandbox();
    return state().sandboxed;
}
QString WebEngine::sandboxOffReason()
{
    decideSandbox();
    return state().offReason;
}

qint64 WebEngine::memoryBound()
{
    State& s = state();
    if (s.memoryBound <= 0)
        s.memoryBound = memoryFromEnvironment();
    return s.memoryBound;
}

void WebEngine::setMemoryBound(qint64 bytes) { state().memoryBound = bytes > 0 ? bytes : memoryFromEnvironment(); }

} // namespace kit
