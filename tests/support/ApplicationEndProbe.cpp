// A program that ends the way the application and the test programs do, with
// the kit's parts that hold threads or sockets in use: a request the server
// never answers (the network engine's access manager and its HTTP thread), a
// messaging login waiting on its socket, and the worker pool's thread. Run by
// the net suite's ApplicationEndTest.
//
// As the application object goes, a post routine registered before any of the
// kit's (post routines run latest first, so it runs after theirs, while the
// object still stands and before its children go) checks that they have
// ended. It exits with 1 and says what is left if not, with 2 when the parts
// were never under way, which would leave nothing to check.
#include "platform/core/threads/WorkerPool.h"
#include "platform/net/NetworkEngine.h"
#include "platform/services/Messaging.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QSemaphore>
#include <QSocketNotifier>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <vector>

namespace {

// The parts the check looks at, caught as they come into use.
QPointer<QObject> g_manager;
QPointer<kit::MessagingClient> g_client;
QPointer<QThread> g_poolThread;

[[noreturn]] void fail(int code, const QStringList& why)
{
    std::fprintf(stderr, "%s\n", qPrintable(why.join(QLatin1Char('\n'))));
    std::fflush(stderr);
    std::_Exit(code);
}

// Catches the network engine's access manager when its first reply is made
// (a reply is the manager's child, so the manager is told of it).
class ManagerCatcher : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!g_manager && watched->inherits("QNetworkAccessManager"))
            g_manager = watched;
        return QObject::eventFilter(watched, event);
    }
};

void checkAtEnd()
{
    QStringList left;
    for (QObject* child : QCoreApplication::instance()->children()) {
        if (child->inherits("QNetworkAccessManager") || qobject_cast<kit::MessagingClient*>(child))
            left << QStringLiteral("a child of the application: %1").arg(child->metaObject()->className());
    }
    // The access manager waits for its HTTP thread as it goes, and the pool
    // waits for its threads and deletes them.
    if (g_manager)
        left << QStringLiteral("the network access manager still lives");
    if (g_client)
        left << QStringLiteral("the messaging client still lives");
    if (g_poolThread && g_poolThread->isRunning())
        left << QStringLiteral("a worker pool thread still runs");
    if (!left.isEmpty())
        fail(1, left);
}

// A port on the loopback that takes connections (the system accepts them
// into the backlog) and never answers; the socket stays open to the end.
struct SilentPort {
    int fd = -1;
    quint16 port = 0;
};

SilentPort silentPort()
{
    SilentPort silent;
    silent.fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (silent.fd < 0 || ::bind(silent.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(silent.fd, 8) != 0
        || ::getsockname(silent.fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        fail(2, {QStringLiteral("no listening socket")});
    silent.port = ntohs(address.sin_port);
    return silent;
}

// Runs the event loop until a connection waits at each port.
void waitForConnections(const std::vector<SilentPort>& ports)
{
    QEventLoop loop;
    size_t waiting = ports.size();
    std::vector<std::unique_ptr<QSocketNotifier>> notifiers;
    for (const SilentPort& silent : ports) {
        auto* notifier = new QSocketNotifier(silent.fd, QSocketNotifier::Read);
        notifiers.emplace_back(notifier);
        QObject::connect(notifier, &QSocketNotifier::activated, &loop, [notifier, &waiting, &loop] {
            notifier->setEnabled(false);
            if (--waiting == 0)
                loop.quit();
        });
    }
    // Only a failing run waits this long.
    QTimer::singleShot(30000, &loop, [] { fail(2, {QStringLiteral("no connection came")}); });
    loop.exec();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qAddPostRoutine(checkAtEnd);
    ManagerCatcher catcher;
    app.installEventFilter(&catcher);

    const SilentPort web = silentPort();
    const SilentPort chat = silentPort();
    kit::NetworkEngine* engine = kit::NetworkEngine::shared();
    if (!engine)
        fail(2, {QStringLiteral("no network engine")});
    kit::NetworkEngine::Request request;
    request.method = "GET";
    request.url = QUrl(QStringLiteral("http://127.0.0.1:%1/never").arg(web.port));
    // Left unanswered and never ended, as a request still under way when a
    // program ends.
    engine->send(request, {}).release();

    kit::Messaging::registerApp(
        QStringLiteral("probe"), QStringLiteral("probe"),
        {{"host", "127.0.0.1"}, {"port", chat.port}, {"domain", "localhost"}, {"requireTls", false}});
    kit::Messaging::login(QStringLiteral("probe"), QStringLiteral("secret"));
    g_client = kit::Messaging::client();

    QSemaphore running;
    QThread* poolThread = nullptr;
    kit::WorkerPool::start([&running, &poolThread] {
        poolThread = QThread::currentThread();
        running.release();
    });
    running.acquire();
    g_poolThread = poolThread;

    // The HTTP thread has connected and the messaging client holds its socket.
    waitForConnections({web, chat});
    app.removeEventFilter(&catcher);
    if (!g_manager || !g_client || !g_client->hasSocket())
        fail(2, {QStringLiteral("not under way: manager %1, socket %2")
                     .arg(!g_manager.isNull())
                     .arg(g_client && g_client->hasSocket())});
    return 0;
}
