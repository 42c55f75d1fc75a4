// A viewer's room under a flood: the viewer's screen, offscreen, joined to a
// room of the stand-in room server, first idle, then while another member of
// the room sends 1000 chat lines and 100 hearts a second (the server's
// per-connection rate limits switched off for the run).
//
// Frames: a 1-pixel probe view changes colour on every tick of the frame
// clock; each paint of it is a frame that reached the screen, so the gaps
// between its paints are the frame intervals the viewer sees (16.7 ms when
// nothing holds the main thread). Lines taken: the newest line in the chat's
// rows, as the flood numbers them (the rows are checked to be in order).
// Repaints: the passes that paint what changed in the window, and the paints
// of single views in them, a second.
// Memory: resident size 2 s into the flood against its end. CPU: the main
// thread's, and the application's threads' together (the process without the
// flood thread), as a share of one core, idle and under the flood.
//
// The room's video plays throughout (the test pattern of the local RTMP
// server, $VELTORA_TEST_RTMP_URL, as scripts/bench starts it), so the frames
// and the CPU are those of a room as a viewer has it. Chat lines vary in
// length and script, as a room's do.
//
// The room server and the flooding member run on a thread of their own, so
// the main thread carries only what the application does.
//
//   bench_room_flood [--seconds 20] [--idle 10] [--chat 1000] [--hearts 100]
#include "common/net/AppConfig.h"
#include "common/account/KTAccountTool.h"
#include "live/room/KTChatModel.h"
#include "live/room/KTPlayController.h"
#include "platform/core/time/FrameClock.h"
#include "platform/media/player/LivePlayer.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/view/View.h"
#include "platform/ui/view/ViewController.h"
#include "platform/ui/web/WebView.h"
#include "platform/ui/view/Window.h"
#include "standin/RoomServer.h"

#include "ResourcesDir.h"
#include "RunEventLoop.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketHandshakeOptions>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <pthread.h>
#include <sys/resource.h>
#include <time.h>
#include <vector>

namespace {

double nowMs()
{
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return double(t.nsecsElapsed()) / 1e6;
}

// Resident memory of this process, in MiB.
double rssMiB()
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

double threadCpuSeconds(clockid_t clock)
{
    timespec ts {};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

double processCpuSeconds()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// CPU time used so far: the main thread's, and the process's without the
// flood thread's.
struct CpuMark {
    double main = 0, app = 0, wall = 0;
};

CpuMark cpuMark(clockid_t mainClock, clockid_t floodClock)
{
    return {threadCpuSeconds(mainClock), processCpuSeconds() - threadCpuSeconds(floodClock), nowMs() / 1000.0};
}

// Shares of one core between two marks, in per cent.
QString cpuShares(const CpuMark& a, const CpuMark& b)
{
    const double wall = b.wall - a.wall;
    return QString("main thread %1 %, all threads %2 %")
        .arg(100 * (b.main - a.main) / wall, 0, 'f', 1)
        .arg(100 * (b.app - a.app) / wall, 0, 'f', 1);
}

// Line n of the flood: numbered first, then text of varying length and
// script, as a room's chat has.
QString floodLine(int n)
{
    static const QStringList words = {QString::fromUtf8("黄金"), "ok", QString::fromUtf8("今天的行情怎么看"),
                                      "666", QString::fromUtf8("老师讲得好👍"), "buy the dip?",
                                      QString::fromUtf8("沪深300"), QString::fromUtf8("止损设在哪里呢")};
    QString line = QString("flood %1").arg(n);
    const int count = 1 + (n * 7919) % 9;
    for (int i = 0; i < count; ++i)
        line += ' ' + words.at((n + i * 3) % words.size());
    return line;
}

void spin(double ms, const std::function<bool()>& until = {}) { bench::runEventLoop(ms, until); }

// The room server and the member who floods the room, on the flood thread.
class FloodSide : public QObject {
public:
    static constexpr const char* kWebcastid = "w-77";

    // On the flood thread: starts the server and logs the flooder in.
    void start()
    {
        pthread_getcpuclockid(pthread_self(), &cpuClock);
        server_ = new RoomServer(this);
        server_->setPingInterval(0);
        server_->setRateLimited(false);
        server_->setAccountLookup([](const QString& token) -> std::optional<RoomServer::Account> {
            if (token == "tok-viewer")
                return RoomServer::Account{"u1", "小明", "", "3", 2, 100};
            if (token == "tok-flood")
                return RoomServer::Account{"u2", "热心观众", "", "5", 2, 100};
            if (token == "tok-host")
                return RoomServer::Account{"u9", "主播", "", "8", 2, 0};
            return std::nullopt;
        });
        server_->setRoom("r1", {"tok-host", true, QJsonValue(kWebcastid)});
        server_->listen();
        url_ = server_->url();

        flooder_ = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
        connect(flooder_, &QWebSocket::connected, this, [this] {
            send({{"type", "login"}, {"accesstoken", "tok-flood"}, {"roomid", "r1"}});
        });
        connect(flooder_, &QWebSocket::textMessageReceived, this, [this](const QString& text) {
            if (!joined_ && text.contains("\"login\""))
                joined_ = true;
        });
        QWebSocketHandshakeOptions options;
        options.setSubprotocols({"chat"});
        flooder_->open(url_, options);

        pump_ = new QTimer(this);
        pump_->setTimerType(Qt::PreciseTimer);
        pump_->setInterval(5);
        connect(pump_, &QTimer::timeout, this, [this] { pumpOnce(); });
    }

    // On the flood thread: floods for `seconds`.
    void flood(double chatPerSecond, double heartsPerSecond, double seconds)
    {
        chatRate_ = chatPerSecond;
        heartRate_ = heartsPerSecond;
        seconds_ = seconds;
        clock_.start();
        pump_->start();
    }

    QUrl url() const { return url_; }
    bool joined() const { return joined_; }
    std::atomic<int> linesSent{0};
    std::atomic<int> heartsSent{0};
    std::atomic<bool> done{false};
    clockid_t cpuClock {};

private:
    void send(const QJsonObject& m) { flooder_->sendBinaryMessage(QJsonDocument(m).toJson(QJsonDocument::Compact)); }

    void pumpOnce()
    {
        const double t = std::min(double(clock_.nsecsElapsed()) / 1e9, seconds_);
        const int lines = int(t * chatRate_), hearts = int(t * heartRate_);
        for (int i = linesSent; i < lines; ++i)
            send({{"type", "chat"}, {"content", floodLine(i)}, {"webcastid", kWebcastid}});
        for (int i = heartsSent; i < hearts; ++i)
            send({{"type", "heart"}});
        linesSent = lines;
        heartsSent = hearts;
        server_->clearFrames(); // the server's log of frames is for tests
        if (t >= seconds_) {
            pump_->stop();
            done = true;
        }
    }

    RoomServer* server_ = nullptr;
    QWebSocket* flooder_ = nullptr;
    QTimer* pump_ = nullptr;
    QUrl url_;
    std::atomic<bool> joined_{false};
    QElapsedTimer clock_;
    double chatRate_ = 0, heartRate_ = 0, seconds_ = 0;
};

// Paints of the probe view, in ms.
class FrameProbe : public QObject {
public:
    explicit FrameProbe(kit::View* parent) : view_(new kit::View(QRectF(0, 0, 1, 1), parent))
    {
        parent->addSubview(view_);
        view_->installEventFilter(this);
        next();
    }
    std::vector<double> paints;

    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            paints.push_back(nowMs());
        return false;
    }

private:
    void next()
    {
        kit::FrameClock::nextFrame(this, [this] {
            view_->setBackgroundColor((flip_ = !flip_) ? QColor(255, 0, 0) : QColor(0, 0, 255));
            next();
        });
    }
    QPointer<kit::View> view_;
    bool flip_ = false;
};

// Repaints of the window (each a pass of painting whatever changed), and
// paints of its views in them.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
    int repaints = 0;
    int viewPaints = 0;

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::UpdateRequest && watched == window_)
            ++repaints;
        else if (e->type() == QEvent::Paint)
            ++viewPaints;
        return false;
    }

private:
    QWidget* window_;
};

struct Figures {
    double p50 = 0, p99 = 0, max = 0, fps = 0;
};

Figures frameFigures(const std::vector<double>& paints, double from, double to)
{
    std::vector<double> gaps;
    double last = -1;
    int frames = 0;
    for (double p : paints) {
        if (p < from || p > to)
            continue;
        ++frames;
        if (last >= 0)
            gaps.push_back(p - last);
        last = p;
    }
    Figures f;
    if (gaps.empty())
        return f;
    std::sort(gaps.begin(), gaps.end());
    f.p50 = gaps[gaps.size() / 2];
    f.p99 = gaps[std::min(gaps.size() - 1, size_t(double(gaps.size()) * 0.99))];
    f.max = gaps.back();
    f.fps = frames / ((to - from) / 1000.0);
    return f;
}

// The number of the newest chat line, -1 before any; false if the rows are
// out of order.
int newestLine(KTPlayController* screen, bool* inOrder)
{
    const QList<KTChatModel::Ptr>& rows = screen->chatDataArray();
    int previous = -1;
    int newest = -1;
    for (const KTChatModel::Ptr& row : rows) {
        if (!row->content.startsWith("flood "))
            continue;
        const int n = row->content.section(' ', 1, 1).toInt();
        if (previous >= 0 && n != previous + 1)
            *inOrder = false;
        previous = newest = n;
    }
    return newest;
}

double arg(int argc, char** argv, const char* name, double fallback)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0)
            return std::atof(argv[i + 1]);
    return fallback;
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("VELTORA_HOME", home.path().toUtf8());
    qputenv("VELTORA_API_BASEURL", "http://127.0.0.1:1/");
    kit::WebEngine::prepare();
    QApplication app(argc, argv);
    const double seconds = arg(argc, argv, "--seconds", 20);
    const double idleSeconds = arg(argc, argv, "--idle", 10);
    const double chatRate = arg(argc, argv, "--chat", 1000);
    const double heartRate = arg(argc, argv, "--hearts", 100);

    AppConfig::reload();
    kit::Image::setSearchPaths({QStringLiteral(VELTORA_RESOURCES)});

    QThread floodThread;
    floodThread.start();
    auto* side = new FloodSide;
    side->moveToThread(&floodThread);
    QMetaObject::invokeMethod(side, [side] { side->start(); }, Qt::BlockingQueuedConnection);
    spin(5000, [&] { return side->joined(); });
    if (!side->joined()) {
        std::fprintf(stderr, "room_flood: the flooding member could not join the room\n");
        return 1;
    }

    // The room's video: the local RTMP server's test pattern. Without one
    // the player waits on an address that takes the connection and never
    // answers, and the figures are the room's alone (said so below).
    const QString videoUrl = qEnvironmentVariable("VELTORA_TEST_RTMP_URL");
    QTcpServer silent;
    silent.listen(QHostAddress::LocalHost);
    QObject::connect(&silent, &QTcpServer::newConnection, &silent, [&silent] {
        while (QTcpSocket* s = silent.nextPendingConnection())
            s->setParent(&silent);
    });

    KTAccount account = KTAccount::accountWithDict(QJsonObject{{"expires", 7200}});
    account.token = "tok-viewer";
    account.type = "2";
    KTAccountTool::saveAccount(account);

    auto window = std::make_unique<kit::Window>();
    auto* root = new kit::ViewController;
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    QPointer<KTPlayController> screen = new KTPlayController;
    screen->setUrl(videoUrl.isEmpty() ? QUrl(QString("rtmp://127.0.0.1:%1/live/none").arg(silent.serverPort()))
                                      : QUrl(videoUrl));
    screen->setRoomid("r1");
    screen->setFocus("0");
    screen->setNickname("主播");
    screen->setHeadimage("http://127.0.0.1:1/none.png");
    screen->setRoomServerUrl(side->url());
    root->presentViewController(screen, false);
    spin(10000, [&] { return screen && screen->player() != nullptr; });
    if (!screen || !screen->player()) {
        std::fprintf(stderr, "room_flood: the viewer was not admitted to the room\n");
        return 1;
    }

    if (!videoUrl.isEmpty()) {
        spin(10000, [&] { return screen && screen->player() && screen->player()->framesShown() > 0; });
        if (!screen || screen->player()->framesShown() == 0) {
            std::fprintf(stderr, "room_flood: the room's video did not play (%s)\n", qPrintable(videoUrl));
            return 1;
        }
    }

    clockid_t mainClock {};
    pthread_getcpuclockid(pthread_self(), &mainClock);
    FrameProbe probe(screen->view());
    PaintCounter paints(window.get());
    spin(2000); // settle

    // Idle.
    const int videoFramesAtIdle = screen->player()->framesShown();
    const double idleStart = nowMs();
    const CpuMark idleCpu0 = cpuMark(mainClock, side->cpuClock);
    const int idleRepaints0 = paints.repaints, idleViewPaints0 = paints.viewPaints;
    spin(idleSeconds * 1000);
    const CpuMark idleCpu1 = cpuMark(mainClock, side->cpuClock);
    const double idleRepaints = (paints.repaints - idleRepaints0) / idleSeconds;
    const double idleViewPaints = (paints.viewPaints - idleViewPaints0) / idleSeconds;
    const Figures idle = frameFigures(probe.paints, idleStart, nowMs());
    const double idleVideoFps = (screen->player()->framesShown() - videoFramesAtIdle) / idleSeconds;

    // Flood. Lines taken a second are counted from 2 s in (once the first
    // lines are through) to the end; the backlog is what was sent by the end
    // and had not reached the chat yet.
    bool inOrder = true;
    const double floodStart = nowMs();
    const int videoFramesAtFlood = screen->player()->framesShown();
    const CpuMark floodCpu0 = cpuMark(mainClock, side->cpuClock);
    const int floodRepaints0 = paints.repaints, floodViewPaints0 = paints.viewPaints;
    QMetaObject::invokeMethod(side, [=] { side->flood(chatRate, heartRate, seconds); });
    spin(2000);
    const double rssAt2 = rssMiB();
    const double at2 = nowMs();
    const int takenAt2 = newestLine(screen, &inOrder) + 1;
    spin(seconds * 1000 - 2000, [&] { return side->done.load(); });
    const double floodEnd = nowMs();
    const CpuMark floodCpu1 = cpuMark(mainClock, side->cpuClock);
    const double floodRepaints = (paints.repaints - floodRepaints0) / ((floodEnd - floodStart) / 1000.0);
    const double floodViewPaints = (paints.viewPaints - floodViewPaints0) / ((floodEnd - floodStart) / 1000.0);
    const double floodVideoFps = (screen->player()->framesShown() - videoFramesAtFlood) / ((floodEnd - floodStart) / 1000.0);
    const double rssEnd = rssMiB();
    const int takenAtEnd = newestLine(screen, &inOrder) + 1;
    const int sentAtEnd = side->linesSent;
    const Figures flood = frameFigures(probe.paints, floodStart, floodEnd);
    // Then what was still on its way.
    spin(5000, [&] { return newestLine(screen, &inOrder) + 1 >= sentAtEnd; });
    const int taken = newestLine(screen, &inOrder) + 1;
    const double linesPerSecond = (takenAtEnd - takenAt2) / ((floodEnd - at2) / 1000.0);

    std::printf("room_flood: viewer's room offscreen, %g chat lines and %g hearts a second for %g s, idle %g s; "
                "video %s\n",
                chatRate, heartRate, seconds, idleSeconds,
                videoUrl.isEmpty() ? "NOT PLAYING (no $VELTORA_TEST_RTMP_URL)" : qPrintable(videoUrl));
    std::printf("room_flood: idle:  frame interval p50 %.1f ms, p99 %.1f ms, max %.1f ms, %.1f frames/s; "
                "video %.1f pictures/s; CPU %s\n",
                idle.p50, idle.p99, idle.max, idle.fps, idleVideoFps, qPrintable(cpuShares(idleCpu0, idleCpu1)));
    std::printf("room_flood: flood: frame interval p50 %.1f ms, p99 %.1f ms, max %.1f ms, %.1f frames/s; "
                "%.0f lines/s taken (2 s to the end), backlog at the end %d lines; %d of %d lines taken, %s; "
                "%d hearts; RSS %.1f MiB at 2 s, %.1f MiB at the end (%+.1f MiB)\n"
                "room_flood: flood: video %.1f pictures/s; CPU %s\n",
                flood.p50, flood.p99, flood.max, flood.fps, linesPerSecond, sentAtEnd - takenAtEnd, taken,
                int(side->linesSent), inOrder ? "in order" : "OUT OF ORDER", side->heartsSent.load(), rssAt2, rssEnd,
                rssEnd - rssAt2, floodVideoFps, qPrintable(cpuShares(floodCpu0, floodCpu1)));
    std::printf("room_flood: repaints of the window %.1f a second idle, %.1f under the flood; "
                "view paints %.0f a second idle, %.0f under the flood\n",
                idleRepaints, floodRepaints, idleViewPaints, floodViewPaints);
    std::printf("room_flood: frame interval p99 flood %.1f ms, idle %.1f ms, ratio %.2f\n", flood.p99, idle.p99,
                idle.p99 > 0 ? flood.p99 / idle.p99 : 0.0);
    std::fflush(stdout);

    // Leave the room before the server goes.
    screen->buttonPressed();
    spin(300);
    window.reset();
    QMetaObject::invokeMethod(side, [side] { delete side; }, Qt::BlockingQueuedConnection);
    floodThread.quit();
    floodThread.wait();
    KTAccountTool::removeAccount();
    return 0;
}
