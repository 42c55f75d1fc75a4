// Resident memory of the application against a bare Qt Widgets window (the
// cold-start benchmark's reference, built by the same CMake), each in a
// process of its own: ours on the home tab once its lists and pictures have
// come, then in a room that plays (the first room of the home tab, tapped as
// the demo does, its stream a test pattern on the local RTMP server); the
// bare window once it has painted. Ours is the application as the demo runs
// it (veltora-demo: the shipped program with the demo's walks, of which only
// the tap on the first room runs here). The stand-in service runs in this
// benchmark's process, so none of its memory counts on our side. Rounds
// alternate which side starts first.
//
//   scripts/rtmp start && source build/rtmp/env &&
//   build/bench/memory/bench_memory [rounds] [home-seconds] [room-seconds]
//   (3 rounds; the home tab measured 6 s after launch, the room 8 s after the
//   tap; BENCH_MEMORY_SMAPS=<folder> keeps each measured process's smaps)
#include "RoomStreams.h"
#include "standin/Standin.h"

#include <QGuiApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Memory {
    double rss = 0, anon = 0, file = 0; // MiB
    double fonts = 0;                   // MiB of font files resident
    // MiB resident of the program's own file, of Qt's libraries, of
    // FFmpeg's and of every other library.
    double program = 0, qt = 0, ffmpeg = 0, otherLibraries = 0;
    int libraries = 0; // shared libraries mapped
};

// VmRSS, RssAnon and RssFile of a process, and its resident file pages by
// what is mapped (program is its own file). With $BENCH_MEMORY_SMAPS naming a
// folder, the process's mappings are also written there as <keepAs>.smaps, for
// a look at each mapping.
Memory memoryOf(qint64 pid, const QByteArray& program, const QString& keepAs)
{
    Memory m;
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return m;
    auto kib = [](const QByteArray& line) { return line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toDouble() / 1024.0; };
    // Resident pages by what is mapped, from the process's mappings.
    QFile maps(QStringLiteral("/proc/%1/smaps").arg(pid));
    if (maps.open(QIODevice::ReadOnly)) {
        double* into = nullptr;
        QSet<QByteArray> libraries;
        const QByteArray text = maps.readAll();
        const QString keep = qEnvironmentVariable("BENCH_MEMORY_SMAPS");
        if (!keep.isEmpty()) {
            QFile out(keep + QLatin1Char('/') + keepAs + QStringLiteral(".smaps"));
            if (out.open(QIODevice::WriteOnly))
                out.write(text);
        }
        for (const QByteArray& line : text.split('\n')) {
            // A mapping's first line starts with its address range.
            const QByteArray first = line.left(line.indexOf(' '));
            const bool header = first.contains('-') && !first.endsWith(':');
            if (header) {
                const QByteArray path = line.mid(line.lastIndexOf(' ') + 1);
                const QByteArray name = path.mid(path.lastIndexOf('/') + 1);
                const bool library = name.contains(".so");
                if (library)
                    libraries.insert(path);
                into = name.endsWith(".ttf") || name.endsWith(".ttc") || name.endsWith(".otf") ? &m.fonts
                    : path == program                                                         ? &m.program
                    : name.startsWith("libQt6")                                                ? &m.qt
                    : name.startsWith("libav") || name.startsWith("libsw") || name.startsWith("libpostproc")
                        ? &m.ffmpeg
                    : library ? &m.otherLibraries
                              : nullptr;
            } else if (into && line.startsWith("Rss:")) {
                *into += kib(line);
            }
        }
        m.libraries = int(libraries.size());
    }
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            m.rss = kib(line);
        else if (line.startsWith("RssAnon:"))
            m.anon = kib(line);
        else if (line.startsWith("RssFile:"))
            m.file = kib(line);
    }
    return m;
}

// Lets this process's own servers answer for `seconds`.
void serve(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

QString describe(const Memory& m)
{
    return QString("RSS %1 MiB (anonymous %2, files %3, of which fonts %4, program %5, Qt %6, FFmpeg %7, "
                   "%8 libraries in all with %9 more)")
        .arg(m.rss, 0, 'f', 1)
        .arg(m.anon, 0, 'f', 1)
        .arg(m.file, 0, 'f', 1)
        .arg(m.fonts, 0, 'f', 1)
        .arg(m.program, 0, 'f', 1)
        .arg(m.qt, 0, 'f', 1)
        .arg(m.ffmpeg, 0, 'f', 1)
        .arg(m.libraries)
        .arg(m.otherLibraries, 0, 'f', 1);
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the stand-in draws its sample pictures
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    const double homeSeconds = argc > 2 ? std::max(2.0, atof(argv[2])) : 6.0;
    const double roomSeconds = argc > 3 ? std::max(2.0, atof(argv[3])) : 8.0;
    const QString rtmpHost = qEnvironmentVariable("VELTORA_TEST_RTMP_HOST");
    if (rtmpHost.isEmpty()) {
        std::fprintf(stderr, "bench_memory: no RTMP server; run scripts/rtmp start and source build/rtmp/env\n");
        return 2;
    }

    standin::Standin standin;
    standin.setRtmpHost(rtmpHost);
    if (!standin.start()) {
        std::fprintf(stderr, "bench_memory: the stand-in did not start\n");
        return 1;
    }
    RoomStreams streams(rtmpHost);
    serve(2.0); // the publishers connect

    QProcessEnvironment base = QProcessEnvironment::systemEnvironment();
    base.insert("QT_QPA_PLATFORM", "offscreen");
    for (const char* demo : {"VELTORA_SCREENSHOT", "VELTORA_SCREENSHOT_DATA", "VELTORA_SCREENSHOT_SCHOOL",
                             "VELTORA_SCREENSHOT_COURSE", "VELTORA_DEMO_MENU", "VELTORA_DEMO_WALLET",
                             "VELTORA_FIRST_PAINT"})
        base.remove(demo);

    std::vector<double> home, room, bare;
    int notJoined = 0;
    for (int r = 0; r < rounds; ++r) {
        auto runOurs = [&] {
            QTemporaryDir root;
            QProcessEnvironment env = base;
            env.insert("VELTORA_HOME", root.path());
            env.insert("VELTORA_API_BASEURL", standin.apiBaseUrl());
            env.insert("VELTORA_QUOTE_BASEURL", standin.apiBaseUrl());
            env.insert("VELTORA_ROOM_HOST", "127.0.0.1");
            env.insert("VELTORA_ROOM_PORT", QString::number(standin.roomPort()));
            // The demo's tap on the first room of the home tab, half a second
            // after the home tab is measured; its picture comes too late to count.
            env.insert("VELTORA_SCREENSHOT_ROOM", root.filePath("room.png"));
            env.insert("VELTORA_SCREENSHOT_DELAY", QString::number(homeSeconds));
            env.insert("VELTORA_SCREENSHOT_ROOM_DELAY", "3600");
            QProcess p;
            p.setProcessEnvironment(env);
            p.setStandardOutputFile(QProcess::nullDevice());
            p.setStandardErrorFile(QProcess::nullDevice());
            p.start(QStringLiteral(VELTORA_EXE), {});
            serve(homeSeconds - 0.2);
            const Memory h = memoryOf(p.processId(), QByteArrayLiteral(VELTORA_EXE), QStringLiteral("home-%1").arg(r + 1));
            serve(0.7 + roomSeconds);
            const Memory m = memoryOf(p.processId(), QByteArrayLiteral(VELTORA_EXE), QStringLiteral("room-%1").arg(r + 1));
            int audience = 0;
            for (const standin::SampleRoom& sr : standin.data().recommendedRooms())
                audience += standin.rooms().audience(sr.roomid);
            p.kill();
            p.waitForFinished(5000);
            if (audience == 0)
                ++notJoined;
            home.push_back(h.rss);
            room.push_back(m.rss);
            std::printf("round %d ours: home tab %s; playing room %s%s\n", r + 1, qPrintable(describe(h)),
                        qPrintable(describe(m)), audience ? "" : " (the viewer did not join a room)");
        };
        auto runBare = [&] {
            QProcess p;
            p.setProcessEnvironment(base);
            p.setStandardOutputFile(QProcess::nullDevice());
            p.setStandardErrorFile(QProcess::nullDevice());
            p.start(QStringLiteral(BARE_EXE), {QStringLiteral("--stay")});
            serve(homeSeconds - 0.2);
            const Memory b = memoryOf(p.processId(), QByteArrayLiteral(BARE_EXE), QStringLiteral("bare-%1").arg(r + 1));
            p.kill();
            p.waitForFinished(5000);
            bare.push_back(b.rss);
            std::printf("round %d bare window: %s\n", r + 1, qPrintable(describe(b)));
        };
        if (r % 2) {
            runBare();
            runOurs();
        } else {
            runOurs();
            runBare();
        }
        std::fflush(stdout);
    }
    if (!streams.running())
        std::printf("(a test-pattern publisher stopped during the run)\n");
    const double h = median(home), m = median(room), b = median(bare);
    std::printf("memory: median RSS home tab %.1f MiB, playing room %.1f MiB, bare Qt window %.1f MiB; "
                "home/bare %.2f (goal <= 1.4), room/bare %.2f (goal <= 2.5)%s\n",
                h, m, b, h / b, m / b, notJoined ? "; SOME RUNS DID NOT JOIN A ROOM" : "");
    return 0;
}
