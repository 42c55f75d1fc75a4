// The first room opened: the longest the main thread is held, from the tap
// on the home tab's first room to the room's first picture. Each run is a
// fresh process (the media engine loads once per process): the application
// in this process as it starts (home tab filled from the stand-in), the
// stand-in service on a thread of its own, the rooms' streams a test pattern
// on the local RTMP server. A 1-ms timer on the main thread notes every gap
// in the event loop; the longest is the stall a user would see as a frozen
// interface.
//
// The reference, in the same run, is the same tap with the media engine
// loaded on the main thread at the tap (as a play that loads it in place
// would); rounds alternate which side goes first.
//
//   scripts/rtmp start && source build/rtmp/env && build/bench/first_room/bench_first_room [rounds]
#include "RoomStreams.h"
#include "RunEventLoop.h"

#include "app/AppDelegate.h"
#include "app/ShownScreens.h"
#include "common/net/AppConfig.h"
#include "content/home/KTHomeBaseController.h"
#include "live/room/KTPlayController.h"
#include "platform/media/player/LivePlayer.h"
#include "platform/media/engine/MediaEngine.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/graphics/Fonts.h"
#include "platform/ui/view/Touch.h"
#include "platform/ui/web/WebView.h"
#include "platform/ui/view/Window.h"
#include "standin/Standin.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

// Seconds of the event loop, sleeping between events as the application's own
// loop does, so a busy wait neither hides nor adds to a stall.
void spin(double seconds, const std::function<bool()>& until = {}) { bench::runEventLoop(seconds * 1000, until); }

KTPlayController* shownRoom(kit::ViewController* from)
{
    for (kit::ViewController* c = from; c; c = c->parentViewController())
        if (auto* room = qobject_cast<KTPlayController*>(c->presentedViewController()))
            return room;
    return nullptr;
}

// Gaps between the main thread's turns of its event loop, in ms.
class StallProbe : public QObject {
public:
    StallProbe()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        connect(&timer_, &QTimer::timeout, this, [this] {
            const double now = clock_.nsecsElapsed() / 1e6;
            const double cpu = threadCpuMs();
            if (now - last_ > longest_) {
                longest_ = now - last_;
                longestEnd_ = steadyNs();
                longestCpu_ = cpu - lastCpu_;
            }
            last_ = now;
            lastCpu_ = cpu;
        });
    }
    void start()
    {
        clock_.start();
        last_ = 0;
        longest_ = 0;
        lastCpu_ = threadCpuMs();
        timer_.start();
    }
    double stop()
    {
        timer_.stop();
        return longest_;
    }
    // When the longest stall ended, on the machine's monotonic clock (the
    // clock profilers stamp their samples with), in ns.
    qint64 longestEnd() const { return longestEnd_; }
    // The main thread's processor time within the longest stall, in ms: far
    // below the stall, the thread waited (for a lock, or for a processor on
    // a busy machine) rather than worked.
    double longestCpu() const { return longestCpu_; }
    static qint64 steadyNs()
    {
        timespec ts {};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    }

private:
    static double threadCpuMs()
    {
        timespec ts {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
    }

    QTimer timer_;
    QElapsedTimer clock_;
    double last_ = 0, longest_ = 0, lastCpu_ = 0, longestCpu_ = 0;
    qint64 longestEnd_ = 0;
};

// One run in this process: prints "stall <ms> picture <ms>" or fails.
int child(bool loadOnMain, const QString& rtmpHost)
{
    QTemporaryDir root;
    qputenv("VELTORA_HOME", root.path().toUtf8());
    kit::Fonts::install();

    QThread serverThread;
    serverThread.start();
    auto* standin = new standin::Standin;
    standin->setRtmpHost(rtmpHost);
    // Its pings run on the kit's main-thread timers; the run is too short
    // to need them.
    standin->rooms().setPingInterval(0);
    standin->moveToThread(&serverThread);
    bool started = false;
    QMetaObject::invokeMethod(standin, [&] { started = standin->start(); }, Qt::BlockingQueuedConnection);
    if (!started) {
        std::fprintf(stderr, "first_room: the stand-in did not start\n");
        return 1;
    }
    qputenv("VELTORA_API_BASEURL", standin->apiBaseUrl().toUtf8());
    qputenv("VELTORA_ROOM_HOST", "127.0.0.1");
    qputenv("VELTORA_ROOM_PORT", QByteArray::number(standin->roomPort()));
    AppConfig::reload();

    int result = 0;
    {
        AppDelegate delegate;
        delegate.applicationDidFinishLaunchingWithOptions({});
        kit::CollectionViewCell* tile = nullptr;
        spin(20, [&] {
            KTHomeBaseController* list = ShownScreens::homeList();
            tile = list ? list->collectionView()->cellForItem(kit::IndexPath::forItem(0, 0)) : nullptr;
            return tile != nullptr;
        });
        KTHomeBaseController* list = ShownScreens::homeList();
        if (!tile || !list) {
            std::fprintf(stderr, "first_room: the home tab showed no room\n");
            result = 1;
        } else {
            spin(1.5); // the home tab's pictures and first paints settle
            StallProbe probe;
            probe.start();
            spin(0.2);
            QElapsedTimer sinceTap;
            sinceTap.start();
            const qint64 tapNs = StallProbe::steadyNs();
            if (loadOnMain)
                kit::MediaEngine::shared();
            // The list may have been laid out again since (fresh data after
            // the first): tap the tile that stands first now, as a user would.
            tile = list->collectionView()->cellForItem(kit::IndexPath::forItem(0, 0));
            if (tile)
                kit::Touch::tap(tile);
            KTPlayController* room = nullptr;
            spin(20, [&] {
                room = shownRoom(list);
                return room && room->player() && room->player()->framesShown() > 0;
            });
            const double picture = sinceTap.nsecsElapsed() / 1e6;
            const double stall = probe.stop();
            if (!room || !room->player() || room->player()->framesShown() == 0) {
                std::fprintf(stderr, "first_room: the room showed no picture (tile %d room %d built %d socket %d engine ready %d player %d status %d error %d playing %d retry %d cover %d)\n",
                             tile != nullptr, room != nullptr, room && room->isRoomBuilt(), room && room->wedSocketStatus(), kit::MediaEngine::ready(),
                             room && room->player(), room && room->player() ? int(room->player()->status()) : -1,
                             room && room->player() ? int(room->player()->lastError().code) : -1,
                             room && room->player() && room->player()->isPlaying(), room && room->isPlayerRetryPending(), room && room->isCoverShown());
                result = 1;
            } else {
                std::printf("stall %.2f picture %.1f\n", stall, picture);
                // For matching a profile's samples (perf record -k CLOCK_MONOTONIC)
                // against the stall.
                std::fprintf(stderr,
                             "first_room: longest stall on the monotonic clock %.6f to %.6f s (from %.0f ms after the tap), "
                             "%.1f ms of it on the processor\n",
                             (probe.longestEnd() - stall * 1e6) / 1e9, probe.longestEnd() / 1e9,
                             (probe.longestEnd() - tapNs) / 1e6 - stall, probe.longestCpu());
            }
            if (room)
                room->buttonPressed();
            spin(0.5);
        }
    }
    QMetaObject::invokeMethod(standin, [standin] { delete standin; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    std::fflush(stdout);
    return result;
}

struct Figures {
    double stall = -1, picture = -1;
};

Figures runChild(const QString& self, const QString& side)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(self, {"--child", side});
    p.waitForFinished(90000);
    Figures f;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> w = line.split(' ');
        if (w.size() == 4 && w[0] == "stall" && w[2] == "picture") {
            f.stall = w[1].toDouble();
            f.picture = w[3].toDouble();
        }
    }
    return f;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString rtmpHost = qEnvironmentVariable("VELTORA_TEST_RTMP_HOST");
    if (argc == 3 && QByteArray(argv[1]) == "--child") {
        kit::WebEngine::prepare();
        QApplication app(argc, argv);
        return child(QByteArray(argv[2]) == "main", rtmpHost);
    }
    QCoreApplication app(argc, argv);
    if (rtmpHost.isEmpty()) {
        std::fprintf(stderr, "bench_first_room: no RTMP server; run scripts/rtmp start and source build/rtmp/env\n");
        return 2;
    }
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    RoomStreams streams(rtmpHost);
    QThread::msleep(2000); // the publishers connect

    std::vector<double> ours, theirs, oursPicture, theirsPicture;
    int failed = 0;
    for (int r = 0; r < rounds; ++r) {
        for (const char* side : r % 2 ? std::vector<const char*>{"main", "ours"} : std::vector<const char*>{"ours", "main"}) {
            const Figures f = runChild(QCoreApplication::applicationFilePath(), side);
            if (f.stall < 0) {
                ++failed;
                continue;
            }
            const bool mine = QByteArray(side) == "ours";
            (mine ? ours : theirs).push_back(f.stall);
            (mine ? oursPicture : theirsPicture).push_back(f.picture);
            std::printf("round %d %-30s longest main-thread stall %6.1f ms, first picture %6.0f ms after the tap\n", r + 1,
                        mine ? "ours (engine loaded aside)" : "engine loaded on the main thread", f.stall, f.picture);
            std::fflush(stdout);
        }
    }
    std::printf("first_room: median longest main-thread stall while the first room opens: ours %.1f ms "
                "(goal <= 16 ms), engine loaded on the main thread %.1f ms; first picture %.0f ms and %.0f ms "
                "after the tap; %d failed runs\n",
                median(ours), median(theirs), median(oursPicture), median(theirsPicture), failed);
    return ours.empty() ? 1 : 0;
}
