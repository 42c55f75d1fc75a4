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
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QStringList>
#include <QThread>
#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

// Qt's names of the threads that must be gone (as the system keeps them: 15
// characters at most): the access manager's HTTP thread and a pool's thread.
const QString kHttpThread = QStringLiteral("QNetworkAccessM");
const QString kPoolThread = QStringLiteral("Thread (pooled)");

QPointer<kit::MessagingClient> g_client;

QStringList threadNames()
{
    QStringList names;
    const QString tasks = QStringLiteral("/proc/self/task");
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks + QLatin1Char('/') + task + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly))
            names << QString::fromUtf8(comm.readAll().trimmed());
    }
    return names;
}

// The threads of the parts that must have ended by the check.
QStringList partsThreads()
{
    QStringList found;
    for (const QString& name : threadNames())
        if (name == kHttpThread || name == kPoolThread)
            found << name;
    return found;
}

[[noreturn]] void fail(int code, const QStringList& why)
{
    std::fprintf(stderr, "%s\n", qPrintable(why.join(QLatin1Char('\n'))));
    std::fflush(stderr);
    std::_Exit(code);
}

void checkAtEnd()
{
    QStringList left;
    for (QObject* child : QCoreApplication::instance()->children()) {
        if (child->inherits("QNetworkAccessManager") || qobject_cast<kit::MessagingClient*>(child))
            left << QStringLiteral("a child of the application: %1").arg(child->metaObject()->className());
    }
    if (g_client)
        left << QStringLiteral("the messaging client still lives");
    // Qt's threads are detached: one that has ended (its QThread waited for)
    // may take a moment more to leave the process. The bound only limits a
    // failing run, whose thread never leaves.
    QElapsedTimer waited;
    waited.start();
    QStringList threads = partsThreads();
    while (!threads.isEmpty() && waited.elapsed() < 10000) {
        QThread::msleep(5);
        threads = partsThreads();
    }
    for (const QString& name : threads)
        left << QStringLiteral("a thread still runs: %1").arg(name);
    if (!left.isEmpty())
        fail(1, left);
}

// A port on the loopback that takes connections (the system accepts them
// into the backlog) and never answers.
int silentPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        fail(2, {QStringLiteral("no listening socket")});
    return ntohs(address.sin_port);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qAddPostRoutine(checkAtEnd);

    const int port = silentPort();
    kit::NetworkEngine* engine = kit::NetworkEngine::shared();
    if (!engine)
        fail(2, {QStringLiteral("no network engine")});
    kit::NetworkEngine::Request request;
    request.method = "GET";
    request.url = QUrl(QStringLiteral("http://127.0.0.1:%1/never").arg(port));
    // Left unanswered and never ended, as a request still under way when a
    // program ends.
    engine->send(request, {}).release();

    kit::Messaging::registerApp(QStringLiteral("probe"), QStringLiteral("probe"),
                                {{"host", "127.0.0.1"}, {"port", port}, {"domain", "localhost"}, {"requireTls", false}});
    kit::Messaging::login(QStringLiteral("probe"), QStringLiteral("secret"));
    g_client = kit::Messaging::client();

    kit::WorkerPool::start([] {});

    QElapsedTimer waited;
    waited.start();
    while (!(g_client->hasSocket() && partsThreads().contains(kHttpThread) && partsThreads().contains(kPoolThread))) {
        if (waited.elapsed() > 30000)
            fail(2, QStringList {QStringLiteral("not under way: socket %1, threads").arg(g_client->hasSocket())}
                        + threadNames());
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    return 0;
}
