// Time to the first decoded video picture of a local live stream: our
// player against ffmpeg's command-line tool set for low latency, several
// times each, interleaved, in one run.
//
//   bench_first_frame [URL] [RUNS]     URL defaults to $VELTORA_TEST_RTMP_URL
#include "platform/media/LivePlayer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace kit;

namespace {

double median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Seconds from play() to the first picture on screen, or -1.
double ours(const QString& url)
{
    LivePlayerOptions options;
    options.packetTimeout = 10;
    options.playInBackground = true;
    LivePlayer player{QUrl(url), options};
    QEventLoop loop;
    QObject::connect(&player, &LivePlayer::frameShown, &loop, &QEventLoop::quit);
    QObject::connect(&player, &LivePlayer::stoppedWithError, &loop, &QEventLoop::quit);
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    QElapsedTimer t;
    t.start();
    player.play();
    loop.exec();
    const double s = player.framesShown() > 0 ? t.nsecsElapsed() / 1e9 : -1;
    player.stop();
    return s;
}

// Seconds from starting ffmpeg to its exit after decoding one picture, or -1.
double ffmpeg(const QString& url)
{
    QProcess p;
    p.setProgram("ffmpeg");
    // The quickest settings that still find the video reliably here: with
    // "-fflags nobuffer", "-probesize 32 -analyzeduration 0" or half a
    // second of analysis ffmpeg often misses the FLV video stream, which is
    // announced only by its first packet (after the server's next key
    // frame), and exits without a picture.
    p.setArguments({"-hide_banner", "-loglevel", "error", "-nostdin",
                    "-flags", "low_delay", "-analyzeduration", "1000000", "-tcp_nodelay", "1",
                    "-rw_timeout", "10000000",
                    "-i", url, "-an", "-frames:v", "1", "-f", "null", "-"});
    QElapsedTimer t;
    t.start();
    p.start();
    if (!p.waitForFinished(20000) || p.exitCode() != 0) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    return t.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString url = argc > 1 ? QString::fromLocal8Bit(argv[1]) : qEnvironmentVariable("VELTORA_TEST_RTMP_URL");
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 11;
    if (url.isEmpty()) {
        std::fprintf(stderr, "usage: bench_first_frame URL [RUNS] (or set VELTORA_TEST_RTMP_URL)\n");
        return 2;
    }
    std::printf("stream: %s, %d runs each\n", qPrintable(url), runs);
    std::vector<double> a, b;
    for (int i = 0; i < runs; ++i) {
        const double x = ours(url);
        const double y = ffmpeg(url);
        std::printf("run %d: ours %.3f s, ffmpeg %.3f s\n", i + 1, x, y);
        std::fflush(stdout);
        if (x > 0)
            a.push_back(x);
        if (y > 0)
            b.push_back(y);
    }
    if (a.empty() || b.empty()) {
        std::printf("no result (ours %zu, ffmpeg %zu runs succeeded)\n", a.size(), b.size());
        return 1;
    }
    const double ma = median(a), mb = median(b);
    std::printf("median first frame: ours %.3f s (%zu of %d runs), ffmpeg %.3f s (%zu of %d runs)\n", ma,
                a.size(), runs, mb, b.size(), runs);
    std::printf("first-frame ratio (ours/ffmpeg): %.2f\n", ma / mb);
    return 0;
}
