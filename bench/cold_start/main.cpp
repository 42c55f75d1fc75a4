// Cold start: our executable, with an account already stored so that no
// guest request stands before the window, against a bare Qt Widgets window
// built by the same CMake. Each side is timed from its launch to the end of
// its first paint and nothing else: each writes "painted" on its standard
// output then (the application with VELTORA_FIRST_PAINT). Runs come in pairs,
// the order swapping every pair.
//
//   bench_cold_start [pairs]   (15 pairs by default)
//   bench_cold_start --home DIR   only stores the account in DIR, for a run by
//                                 hand (VELTORA_HOME=DIR VELTORA_FIRST_PAINT=1)
#include "common/account/KTAccount.h"
#include "common/account/KTAccountTool.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const double TimeoutMs = 30000;

struct Run {
    double ms = TimeoutMs;
    bool ok = false;
};

Run launch(const QString& exe, const QProcessEnvironment& env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    p.start(exe, {});
    Run r;
    QByteArray out;
    while (clock.nsecsElapsed() / 1e6 < TimeoutMs) {
        const int left = int(TimeoutMs - clock.nsecsElapsed() / 1e6);
        if (!p.waitForReadyRead(std::max(1, left)))
            break;
        out += p.readAllStandardOutput();
        if (out.contains("painted\n")) {
            r.ms = clock.nsecsElapsed() / 1e6;
            r.ok = true;
            break;
        }
    }
    p.kill();
    p.waitForFinished(5000);
    return r;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bool homeOnly = argc > 2 && QByteArray(argv[1]) == "--home";
    const int pairs = argc > 1 && !homeOnly ? std::max(1, atoi(argv[1])) : 15;

    QTemporaryDir temporary;
    const QString homePath = homeOnly ? QString::fromLocal8Bit(argv[2]) : temporary.path();
    if (!homeOnly && !temporary.isValid()) {
        std::fprintf(stderr, "cold_start: no temporary folder\n");
        return 1;
    }
    // The stored account, written as the application writes it.
    qputenv("VELTORA_HOME", homePath.toLocal8Bit());
    const auto account = KTAccount::accountFromResult(QJsonObject{
        {"token", "bench-token"}, {"type", "1"}, {"expires", "2592000"}, {"username", "bench"},
        {"nickname", "bench"}});
    if (!account) {
        std::fprintf(stderr, "cold_start: could not make an account\n");
        return 1;
    }
    KTAccountTool::saveAccount(*account);
    if (!KTAccountTool::account()) {
        std::fprintf(stderr, "cold_start: the stored account does not read back\n");
        return 1;
    }
    if (homeOnly)
        return 0;

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VELTORA_HOME", homePath);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VELTORA_FIRST_PAINT", "1");
    for (const char* demo : {"VELTORA_SCREENSHOT", "VELTORA_SCREENSHOT_ROOM", "VELTORA_SCREENSHOT_DATA",
                             "VELTORA_SCREENSHOT_SCHOOL", "VELTORA_SCREENSHOT_COURSE", "VELTORA_DEMO_MENU",
                             "VELTORA_DEMO_WALLET"})
        env.remove(demo);
    // Nothing listens here: requests fail at once instead of waiting on a
    // name lookup that cannot succeed in a sandbox.
    env.insert("VELTORA_API_BASEURL", "http://127.0.0.1:1/");

    const QString ours = QStringLiteral(VELTORA_EXE), bare = QStringLiteral(BARE_EXE);
    auto runOurs = [&] { return launch(ours, env); };
    auto runBare = [&] { return launch(bare, env); };

    // One of each first, not counted: the libraries into the page cache.
    if (!runOurs().ok || !runBare().ok) {
        std::fprintf(stderr, "cold_start: a warm-up run painted nothing\n");
        return 1;
    }
    std::vector<double> a, b;
    int failedOurs = 0, failedBare = 0;
    for (int i = 0; i < pairs; ++i) {
        Run x, y;
        if (i % 2) {
            x = runOurs();
            y = runBare();
        } else {
            y = runBare();
            x = runOurs();
        }
        failedOurs += !x.ok;
        failedBare += !y.ok;
        a.push_back(x.ms); // a failure counts as the timeout
        b.push_back(y.ms);
    }
    const double m = median(a), n = median(b);
    std::printf("cold_start: %d paired runs, launch to the end of the first paint\n", pairs);
    std::printf("cold_start: veltora (stored account) median %.1f ms, bare Qt Widgets window median %.1f ms, "
                "ratio %.2f, failures %d/%d\n",
                m, n, m / n, failedOurs, failedBare);
    return 0;
}
