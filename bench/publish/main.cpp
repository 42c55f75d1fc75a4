// Publishes one minute at the broadcasting screen's settings (375 x 667
// points, 30 fps, key frames at most 72 apart, 800 kbit/s, H.264 Baseline
// 3.1, AAC) to the local RTMP server and prints the CPU time per second of
// video, beside ffmpeg's command-line tool publishing the same pictures with
// the same settings, and the ratio last.
//
//   scripts/rtmp start && source build/rtmp/env && build/bench/publish/bench_publish [seconds]
#include "platform/media/CaptureImageSequenceSource.h"
#include "platform/media/CaptureTestPatternSource.h"
#include "platform/media/CaptureToneSource.h"
#include "platform/media/LivePublisherSession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

using namespace kit;

namespace {

double cpuSeconds(const rusage& u)
{
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

double selfCpu()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return cpuSeconds(u);
}

void spin(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

struct Run {
    double cpu = 0;
    double videoSeconds = 0;
    bool ok = false;
};

Run publishOurs(const QString& host, const QList<QImage>& frames, double seconds, bool beauty)
{
    const QString title = beauty ? QStringLiteral("bench-ours-beauty") : QStringLiteral("bench-ours");
    const QJsonObject dict {{"title", title}, {"hub", "hb"}, {"publishKey", "bench"}, {"publishSecurity", "static"},
                            {"hosts", QJsonObject {{"publish", QJsonObject {{"rtmp", host}}}}}};
    LivePublisherVideoStreamingConfiguration video(QSize(375, 667), 30, 72, 800000,
                                                   LivePublisherH264ProfileLevel::Baseline31);
    LivePublisherSession session(LivePublisherVideoCaptureConfiguration::defaultConfiguration(),
                                 LivePublisherAudioCaptureConfiguration::defaultConfiguration(), video,
                                 LivePublisherAudioStreamingConfiguration::defaultConfiguration(),
                                 LivePublisherStream::fromJsonDictionary(dict), 1);
    session.setVideoSource(std::make_unique<CaptureImageSequenceSource>(frames, 30));
    session.setAudioSource(std::make_shared<CaptureToneSource>());
    session.setBeautyFilterOn(beauty);
    session.setBeautify(0.5);
    session.setWhiten(0.5);
    session.setRedden(0.5);
    session.setStatusInterval(seconds + 10);

    int result = -1;
    session.start([&](bool ok) { result = ok; });
    QElapsedTimer wait;
    wait.start();
    while (result < 0 && wait.elapsed() < 20000)
        spin(0.01);
    Run run;
    if (result != 1)
        return run;
    const double cpu0 = selfCpu();
    QElapsedTimer t;
    t.start();
    spin(seconds);
    session.stop();
    run.cpu = selfCpu() - cpu0;
    run.videoSeconds = t.elapsed() / 1000.0;
    run.ok = true;
    session.destroy();
    return run;
}

Run publishFfmpeg(const QString& host, const QString& rawFile, QSize captureSize, double seconds)
{
    // The same crop and scale as the publisher's: fill 374 x 666 from the
    // middle of the 480 x 640 picture.
    const QSize out = LivePublisherVideoStreamingConfiguration(QSize(375, 667), 30, 72, 800000,
                                                               LivePublisherH264ProfileLevel::Baseline31)
                          .encodedSize();
    const double aspect = double(out.width()) / out.height();
    const int cw = int(captureSize.height() * aspect) & ~1;
    const int cx = (captureSize.width() - cw) / 2;
    const QStringList args {
        "ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin",
        "-re", "-stream_loop", "-1", "-f", "rawvideo", "-pix_fmt", "bgra",
        "-s", QStringLiteral("%1x%2").arg(captureSize.width()).arg(captureSize.height()), "-framerate", "30",
        "-i", rawFile,
        "-re", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100",
        "-t", QString::number(seconds),
        "-vf", QStringLiteral("crop=%1:%2:%3:0,scale=%4:%5").arg(cw).arg(captureSize.height()).arg(cx).arg(out.width()).arg(out.height()),
        "-sws_flags", "bilinear", "-pix_fmt", "yuv420p",
        "-c:v", "libx264", "-preset", "veryfast", "-tune", "zerolatency", "-profile:v", "baseline", "-level", "3.1",
        "-g", "72", "-bf", "0", "-b:v", "800k", "-maxrate", "800k", "-bufsize", "800k", "-r", "30",
        "-c:a", "aac", "-b:a", "96k", "-ac", "1", "-ar", "44100",
        "-f", "flv", QStringLiteral("rtmp://%1/hb/bench-ffmpeg?key=bench").arg(host),
    };
    std::vector<QByteArray> storage;
    std::vector<char*> argv;
    for (const QString& a : args)
        storage.push_back(a.toLocal8Bit());
    for (auto& s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    pid_t pid;
    QElapsedTimer t;
    t.start();
    Run run;
    if (posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, argv.data(), environ) != 0)
        return run;
    int status = 0;
    rusage u {};
    wait4(pid, &status, 0, &u);
    run.cpu = cpuSeconds(u);
    run.videoSeconds = seconds;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const double seconds = argc > 1 ? QString(argv[1]).toDouble() : 60.0;
    const QString host = qEnvironmentVariable("VELTORA_TEST_RTMP_HOST");
    if (host.isEmpty()) {
        std::fprintf(stderr, "bench_publish: no RTMP server; run scripts/rtmp start and source build/rtmp/env\n");
        return 2;
    }

    // One second of the camera's stand-in pictures, played in a loop by both.
    const QSize captureSize = LivePublisherVideoCaptureConfiguration::defaultConfiguration().captureSize;
    QList<QImage> frames;
    QTemporaryDir dir;
    const QString rawFile = dir.filePath("frames.bgra");
    QFile raw(rawFile);
    if (!raw.open(QIODevice::WriteOnly))
        return 2;
    for (int i = 0; i < 30; ++i) {
        QImage f = CaptureTestPatternSource::render(captureSize, CaptureDevicePosition::Front, i);
        raw.write(reinterpret_cast<const char*>(f.constBits()), f.sizeInBytes());
        frames << f;
    }
    raw.close();

    std::printf("publishing %.0f s at 375x667 pt (encoded 374x666), 30 fps, keyint 72, 800 kbit/s, Baseline 3.1, AAC 96 kbit/s\n", seconds);
    const Run beauty = publishOurs(host, frames, seconds, true);
    const Run ours = publishOurs(host, frames, seconds, false);
    const Run ff = publishFfmpeg(host, rawFile, captureSize, seconds);
    if (!ours.ok || !ff.ok || !beauty.ok) {
        std::fprintf(stderr, "bench_publish: a run failed (ours %d, beauty %d, ffmpeg %d)\n", ours.ok, beauty.ok, ff.ok);
        return 1;
    }
    const double oursPerSec = ours.cpu / ours.videoSeconds;
    const double ffPerSec = ff.cpu / ff.videoSeconds;
    std::printf("ours, beauty filter on (0.5/0.5/0.5): %.1f ms CPU per second of video\n", 1000 * beauty.cpu / beauty.videoSeconds);
    std::printf("ours, beauty filter off:              %.1f ms CPU per second of video\n", 1000 * oursPerSec);
    std::printf("ffmpeg command line, same settings:   %.1f ms CPU per second of video\n", 1000 * ffPerSec);
    std::printf("ratio ours/ffmpeg (goal <= 1.1): %.2f\n", oursPerSec / ffPerSec);
    return 0;
}
