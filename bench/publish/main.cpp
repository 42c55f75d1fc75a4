// Publishes at the broadcasting screen's settings (375 x 667 points, 30 fps,
// key frames at most 72 apart, 800 kbit/s, H.264 Baseline 3.1, AAC) to the
// local RTMP server and prints the CPU time per second of video of our
// publisher beside a baseline: FFmpeg's own libraries (libswscale, libx264
// through libavcodec with identical options, the FLV muxer) fed the very same
// in-memory pictures at the same pace. Each side runs in a child process of
// its own, measured from its start to its end (start-up included on both),
// and the rounds alternate so machine load falls on both alike. A third side
// is the ffmpeg command publishing the same pictures (raw, on its standard
// input) with the same options. Every side gives libx264 the very same
// options, its thread count included (ours picks it from the picture size);
// a run of the library baseline with libx264's own thread default is printed
// beside them. The last lines are the ratios.
//
//   scripts/rtmp start && source build/rtmp/env && build/bench/publish/bench_publish [seconds] [rounds]
#include "platform/media/engine/CaptureImageSequenceSource.h"
#include "platform/media/engine/CaptureTestPatternSource.h"
#include "platform/media/engine/CaptureToneSource.h"
#include "platform/media/engine/LivePublisherConnection.h"
#include "platform/media/publisher/LivePublisherSession.h"

#include "RunEventLoop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QJsonObject>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

// Declared so that posix_spawn and posix_spawnp hand this process's own environment to each child,
// so every child sees the same RTMP host variable and QT_QPA_PLATFORM.
extern char** environ;

using namespace kit;

namespace {

// User plus system CPU seconds from one rusage. The same sum is used for this process and for
// children reaped with wait4, so every side is counted alike. For example, user 1 s 500000 us plus
// system 0 s 250000 us gives 1.75.
double cpuSeconds(const rusage& u)
{
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

// CPU this process has used so far. publishOurs subtracts two readings taken around the streaming
// time.
double selfCpu()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return cpuSeconds(u);
}

// Runs the Qt event loop for the given seconds (passed on in milliseconds), so the session's
// timers and queued calls keep running while the caller waits.
void spin(double seconds) { bench::runEventLoop(seconds * 1000); }

// One measured publish: CPU seconds, the seconds of video they stand for, and whether it finished.
// A default Run, with ok false, is what each function returns when it gives up early.
struct Run {
    double cpu = 0;
    double videoSeconds = 0;
    bool ok = false;
};

// Publishes with our session in this process at the broadcast settings, fed the looped frames and
// a tone. When run as a child, runChild's wait4 counts the whole process, start-up included.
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

    // result stays -1 until the start callback sets it to 1 or 0. The loop turns the event loop in
    // 10 ms steps so that the callback can run, and stops waiting after 20 s.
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
    // The video seconds come from the wall clock around the streaming, so a late stop counts as
    // more video.
    run.videoSeconds = t.elapsed() / 1000.0;
    run.ok = true;
    session.destroy();
    return run;
}

// The middle of a picture of `size` at the aspect of `out`, as the
// publisher crops it.
QRect cropOf(const QSize& size, const QSize& out)
{
    // When the picture is wider than out's aspect, the full height is kept and the width trimmed,
    // otherwise the reverse; the trimmed side is rounded down to even, with a minimum of 2. For
    // example, 720x1280 into 374x666 (aspect 0.5616): 0.5625 is wider, so cw = int(1280 * 0.5616)
    // = 718, giving the crop (1, 0, 718, 1280).
    const double aspect = double(out.width()) / out.height();
    int cw = size.width(), ch = size.height();
    if (double(cw) / ch > aspect)
        cw = std::max(2, int(ch * aspect) & ~1);
    else
        ch = std::max(2, int(cw / aspect) & ~1);
    return QRect((size.width() - cw) / 2, (size.height() - ch) / 2, cw, ch);
}

// The baseline: FFmpeg's libraries doing what the publisher does, with the
// same options, fed the same pictures at the same pace.
// threads: libx264's thread count, 0 for its own default.
bool publishBaseline(const QString& host, const QList<QImage>& frames, double seconds, int threads)
{
    // The same configuration object as the publisher, so output size, keyframe interval, bit rate,
    // level and profile all come from one place.
    const LivePublisherVideoStreamingConfiguration vc(QSize(375, 667), 30, 72, 800000,
                                                      LivePublisherH264ProfileLevel::Baseline31);
    const QSize out = vc.encodedSize();
    const int fps = 30;
    AVFormatContext* oc = nullptr;
    // An FLV muxer with no file; its output is opened later on the RTMP URL with avio_open2.
    if (avformat_alloc_output_context2(&oc, nullptr, "flv", nullptr) < 0 || !oc)
        return false;
    const AVCodec* vcodec = avcodec_find_encoder_by_name("libx264");
    const AVCodec* acodec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    AVCodecContext* venc = avcodec_alloc_context3(vcodec);
    venc->width = out.width();
    venc->height = out.height();
    venc->pix_fmt = AV_PIX_FMT_YUV420P;
    venc->time_base = {1, fps};
    venc->framerate = {fps, 1};
    venc->gop_size = vc.encodedKeyframeInterval();
    // No B-frames, as the H.264 Baseline profile allows none. The peak rate and the buffer both
    // equal the bit rate, which caps the stream near 800 kbit/s.
    venc->max_b_frames = 0;
    venc->bit_rate = vc.encodedBitRate();
    venc->rc_max_rate = vc.encodedBitRate();
    venc->rc_buffer_size = vc.encodedBitRate();
    venc->level = vc.levelNumber();
    // Puts the codec configuration in extradata, where the FLV muxer takes it for its header,
    // instead of in each key frame.
    venc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // A thread count of 0 lets libx264 pick its own default, as the baseline-auto side asks.
    venc->thread_count = threads;
    av_opt_set(venc->priv_data, "preset", "veryfast", 0);
    av_opt_set(venc->priv_data, "tune", "zerolatency", 0);
    av_opt_set(venc->priv_data, "profile", vc.profileName().toUtf8().constData(), 0);
    if (avcodec_open2(venc, vcodec, nullptr) < 0)
        return false;
    AVCodecContext* aenc = avcodec_alloc_context3(acodec);
    // Planar float mono audio at 44.1 kHz and 96 kbit/s, matching the command's -ac 1 -b:a 96k.
    aenc->sample_fmt = AV_SAMPLE_FMT_FLTP;
    aenc->sample_rate = 44100;
    av_channel_layout_default(&aenc->ch_layout, 1);
    aenc->bit_rate = 96000;
    aenc->time_base = {1, 44100};
    aenc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(aenc, acodec, nullptr) < 0)
        return false;
    // Video becomes stream 0 and audio stream 1. Parameters are copied after avcodec_open2, so the
    // extradata goes with them.
    AVStream* vst = avformat_new_stream(oc, nullptr);
    avcodec_parameters_from_context(vst->codecpar, venc);
    vst->time_base = venc->time_base;
    AVStream* ast = avformat_new_stream(oc, nullptr);
    avcodec_parameters_from_context(ast->codecpar, aenc);
    ast->time_base = aenc->time_base;
    // A stream name of its own (bench-baseline), apart from the command's bench-ffmpeg, so two
    // publishers never share a name on the server.
    const QByteArray url = QStringLiteral("rtmp://%1/hb/bench-baseline?key=bench").arg(host).toUtf8();
    if (avio_open2(&oc->pb, url.constData(), AVIO_FLAG_WRITE, nullptr, nullptr) < 0)
        return false;
    if (avformat_write_header(oc, nullptr) < 0)
        return false;

    AVFrame* vframe = av_frame_alloc();
    vframe->format = AV_PIX_FMT_YUV420P;
    vframe->width = out.width();
    vframe->height = out.height();
    av_frame_get_buffer(vframe, 0);
    AVFrame* aframe = av_frame_alloc();
    aframe->format = AV_SAMPLE_FMT_FLTP;
    aframe->sample_rate = 44100;
    // Each audio frame holds exactly the encoder's frame_size samples, a value known only once the
    // encoder is open.
    aframe->nb_samples = aenc->frame_size;
    av_channel_layout_default(&aframe->ch_layout, 1);
    av_frame_get_buffer(aframe, 0);
    AVPacket* pkt = av_packet_alloc();
    // Writes every packet the encoder has ready. Timestamps are rescaled into the stream's time
    // base, which avformat_write_header may have changed. It returns false only when a write
    // fails.
    auto drain = [&](AVCodecContext* enc, AVStream* st) {
        while (avcodec_receive_packet(enc, pkt) == 0) {
            av_packet_rescale_ts(pkt, enc->time_base, st->time_base);
            pkt->stream_index = st->index;
            if (av_interleaved_write_frame(oc, pkt) < 0)
                return false;
        }
        return true;
    };

    // The same crop (the middle of the picture at the output's aspect) and
    // bilinear scale as the publisher's.
    const QImage& first = frames.first();
    // Every frame is taken to share the first frame's size and row layout, since one crop and one
    // scaler serve them all.
    const QRect crop = cropOf(first.size(), out);
    const int cw = crop.width(), ch = crop.height(), cx = crop.x(), cy = crop.y();
    // Qt's RGB32 is stored as B, G, R, A bytes on little-endian machines, hence BGRA as the source
    // format.
    SwsContext* sws = sws_getContext(cw, ch, AV_PIX_FMT_BGRA, out.width(), out.height(), AV_PIX_FMT_YUV420P,
                                     SWS_BILINEAR, nullptr, nullptr, nullptr);
    QElapsedTimer clock;
    clock.start();
    qint64 audioSamples = 0;
    bool ok = true;
    // seconds * fps frames in all; 20 s gives 600. Frame i is due at i * 1000 / 30 ms, so frame 45
    // is due at 1500 ms. The loop sleeps when ahead and sends at once when behind, skipping
    // nothing.
    for (qint64 i = 0; ok && i < qint64(seconds * fps); ++i) {
        const qint64 due = i * 1000 / fps;
        if (clock.elapsed() < due)
            std::this_thread::sleep_for(std::chrono::milliseconds(due - clock.elapsed()));
        // The 30 frames repeat, so the input is a one-second loop.
        const QImage& img = frames.at(int(i % frames.size()));
        // The frame's buffer may still be referenced by the encoder, so it is made writable before
        // it is overwritten.
        av_frame_make_writable(vframe);
        // The crop is done by pointer: start at row cy and byte cx * 4, keep the full stride, and
        // scale only ch rows of cw pixels.
        const uint8_t* src[1] = {img.constBits() + cy * img.bytesPerLine() + cx * 4};
        const int stride[1] = {int(img.bytesPerLine())};
        sws_scale(sws, src, stride, 0, ch, vframe->data, vframe->linesize);
        // pts counts frames, matching the encoder's time base of 1/fps.
        vframe->pts = i;
        ok = avcodec_send_frame(venc, vframe) >= 0 && drain(venc, vst);
        // The audio of this frame's time: a 440 Hz tone.
        while (ok && audioSamples < (i + 1) * 44100 / fps) {
            av_frame_make_writable(aframe);
            auto* samples = reinterpret_cast<float*>(aframe->data[0]);
            for (int k = 0; k < aframe->nb_samples; ++k)
                samples[k] = 0.2f * float(std::sin(2 * M_PI * 440 * double(audioSamples + k) / 44100));
            aframe->pts = audioSamples;
            audioSamples += aframe->nb_samples;
            ok = avcodec_send_frame(aenc, aframe) >= 0 && drain(aenc, ast);
        }
    }
    // The trailer is written while the connection is still open; the RTMP connection is closed
    // before the context is freed.
    av_write_trailer(oc);
    sws_freeContext(sws);
    av_packet_free(&pkt);
    av_frame_free(&vframe);
    av_frame_free(&aframe);
    avcodec_free_context(&venc);
    avcodec_free_context(&aenc);
    avio_closep(&oc->pb);
    avformat_free_context(oc);
    return ok;
}

// The reference as a user of FFmpeg would publish: the ffmpeg command, fed
// the same pictures as raw BGRA on its standard input at the same pace, with
// the same crop, scale, x264 options (threads included) and AAC settings.
// Answers the CPU of the ffmpeg process alone, from its start to its end.
Run publishFfmpegCommand(const QString& host, const QList<QImage>& frames, double seconds, int threads)
{
    // Same configuration and crop as the baseline; the command applies them with its crop and
    // scale filters.
    const LivePublisherVideoStreamingConfiguration vc(QSize(375, 667), 30, 72, 800000,
                                                      LivePublisherH264ProfileLevel::Baseline31);
    const QSize out = vc.encodedSize();
    const QImage& first = frames.first();
    const QRect crop = cropOf(first.size(), out);
    const int cw = crop.width(), ch = crop.height(), cx = crop.x(), cy = crop.y();
    const int fps = 30;
    // Raw BGRA comes in on stdin at the source size, with a lavfi sine as the second input for
    // audio. -t ends the run after `seconds`. The level number is divided by ten, so 31 is passed
    // as 3.1.
    const QStringList args {
        "ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-f", "rawvideo", "-pix_fmt", "bgra",
        "-s", QStringLiteral("%1x%2").arg(first.width()).arg(first.height()), "-r", QString::number(fps),
        "-i", "pipe:0", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100",
        "-vf", QStringLiteral("crop=%1:%2:%3:%4,scale=%5:%6:flags=bilinear").arg(cw).arg(ch).arg(cx).arg(cy)
                   .arg(out.width()).arg(out.height()),
        "-pix_fmt", "yuv420p", "-c:v", "libx264", "-threads", QString::number(threads), "-preset", "veryfast",
        "-tune", "zerolatency", "-profile:v", vc.profileName(), "-level", QString::number(vc.levelNumber() / 10.0),
        "-g", QString::number(vc.encodedKeyframeInterval()), "-bf", "0",
        "-b:v", QString::number(vc.encodedBitRate()), "-maxrate", QString::number(vc.encodedBitRate()),
        "-bufsize", QString::number(vc.encodedBitRate()), "-c:a", "aac", "-ac", "1", "-b:a", "96k",
        "-t", QString::number(seconds), "-f", "flv", QStringLiteral("rtmp://%1/hb/bench-ffmpeg?key=bench").arg(host)};
    // The UTF-8 copies live in `bytes` so the char pointers in argv stay valid through the spawn.
    // argv ends with a null pointer, as exec-style calls require.
    std::vector<QByteArray> bytes;
    for (const QString& a : args)
        bytes.push_back(a.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    Run run;
    int fds[2];
    if (pipe(fds) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The pipe's read end becomes the child's stdin, and the child closes its copy of the write
    // end so it will see end of input once this process closes its own.
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    pid_t pid;
    // posix_spawnp looks ffmpeg up on PATH. This process's read end is closed right after, whether
    // or not the spawn worked.
    const int spawned = posix_spawnp(&pid, "ffmpeg", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[0]);
    if (spawned != 0) {
        close(fds[1]);
        return run;
    }
    QElapsedTimer clock;
    clock.start();
    bool ok = true;
    for (qint64 i = 0; ok && i < qint64(seconds * fps); ++i) {
        const qint64 due = i * 1000 / fps;
        if (clock.elapsed() < due)
            std::this_thread::sleep_for(std::chrono::milliseconds(due - clock.elapsed()));
        const QImage& img = frames.at(int(i % frames.size()));
        // Only width * 4 bytes of each row are written, leaving out row padding, so ffmpeg gets
        // packed rawvideo at the -s size.
        for (int y = 0; ok && y < img.height(); ++y) {
            const char* line = reinterpret_cast<const char*>(img.constScanLine(y));
            qint64 left = qint64(img.width()) * 4;
            while (ok && left > 0) {
                // write may take part of a row, so the loop carries on from where it stopped. With
                // SIGPIPE ignored in main, an exited ffmpeg shows up as a failed write, which ends
                // the loop.
                const ssize_t n = write(fds[1], line, size_t(left));
                ok = n > 0;
                line += n;
                left -= n;
            }
        }
    }
    // Closing the write end gives ffmpeg end of input.
    close(fds[1]);
    int status = 0;
    rusage u {};
    // wait4 reaps ffmpeg and reports that child's CPU alone, so the writing done by this process
    // is not counted.
    wait4(pid, &status, 0, &u);
    run.cpu = cpuSeconds(u);
    run.videoSeconds = seconds;
    run.ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// Runs one side in a child process of this benchmark and answers the CPU it
// used from its start to its end.
Run runChild(const char* self, const QString& side, double seconds)
{
    // Starts this same program again as "--child <side> <seconds>"; main's child branch runs that
    // side and exits 0 on success.
    const QByteArray secs = QByteArray::number(seconds);
    const QByteArray sideBytes = side.toUtf8();
    // A writable array, because argv entries are non-const char pointers.
    char childFlag[] = "--child";
    std::vector<char*> argv {const_cast<char*>(self), childFlag, const_cast<char*>(sideBytes.constData()),
                             const_cast<char*>(secs.constData()), nullptr};
    pid_t pid;
    Run run;
    // posix_spawn takes self as a path, with no PATH search.
    if (posix_spawn(&pid, self, nullptr, nullptr, argv.data(), environ) != 0)
        return run;
    int status = 0;
    rusage u {};
    wait4(pid, &status, 0, &u);
    run.cpu = cpuSeconds(u);
    run.videoSeconds = seconds;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// The upper middle for even sizes, and 0 when empty: {3, 1, 2, 4} sorts to {1, 2, 3, 4} and gives
// 3.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

QList<QImage> cameraFrames()
{
    // One second of the camera's stand-in pictures, played in a loop.
    const QSize captureSize = LivePublisherVideoCaptureConfiguration::defaultConfiguration().captureSize;
    QList<QImage> frames;
    // Converted to RGB32 so every side reads 4 bytes per pixel in the same layout.
    for (int i = 0; i < 30; ++i)
        frames << CaptureTestPatternSource::render(captureSize, CaptureDevicePosition::Front, i)
                      .convertToFormat(QImage::Format_RGB32);
    return frames;
}

} // namespace

int main(int argc, char** argv)
{
    // Offscreen unless already set, so the benchmark runs without a display; the children inherit
    // the setting through environ.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString host = qEnvironmentVariable("VELTORA_TEST_RTMP_HOST");
    if (host.isEmpty()) {
        std::fprintf(stderr, "bench_publish: no RTMP server; run scripts/rtmp start and source build/rtmp/env\n");
        return 2;
    }
    // Child mode. "baseline" uses our thread count, "baseline-auto" uses libx264's default,
    // "beauty" runs ours with the filter on, and any other side runs ours without it.
    if (argc == 4 && QByteArray(argv[1]) == "--child") {
        const QString side = QString::fromUtf8(argv[2]);
        const double seconds = QString(argv[3]).toDouble();
        const QList<QImage> frames = cameraFrames();
        if (side == "baseline") {
            const QSize encoded = LivePublisherVideoStreamingConfiguration(QSize(375, 667), 30, 72, 800000,
                                                                           LivePublisherH264ProfileLevel::Baseline31)
                                      .encodedSize();
            return publishBaseline(host, frames, seconds, LivePublisherConnection::encoderThreads(encoded)) ? 0 : 1;
        }
        if (side == "baseline-auto")
            return publishBaseline(host, frames, seconds, 0) ? 0 : 1;
        return publishOurs(host, frames, seconds, side == "beauty").ok ? 0 : 1;
    }

    const double seconds = argc > 1 ? QString(argv[1]).toDouble() : 20.0;
    const int rounds = argc > 2 ? QString(argv[2]).toInt() : 3;
    std::printf("publishing %.0f s a round, %d rounds, at 375x667 pt (encoded 374x666), 30 fps, keyint 72, "
                "800 kbit/s, Baseline 3.1, AAC 96 kbit/s\n", seconds, rounds);
    std::vector<double> ours, baseline, command;
    int failures = 0;
    const QList<QImage> frames = cameraFrames();
    // Computed once for the command side; the baseline child works out the same value itself.
    const int threads = LivePublisherConnection::encoderThreads(
        LivePublisherVideoStreamingConfiguration(QSize(375, 667), 30, 72, 800000, LivePublisherH264ProfileLevel::Baseline31)
            .encodedSize());
    // If ffmpeg exits early, writes to its pipe fail with an error instead of killing the
    // benchmark.
    signal(SIGPIPE, SIG_IGN);
    for (int r = 0; r < rounds; ++r) {
        // Alternate which side goes first.
        for (const QString& side : r % 2 == 0 ? QStringList {"ours", "baseline", "command"}
                                              : QStringList {"command", "baseline", "ours"}) {
            // The command side is run from this process, and only ffmpeg's own CPU is measured;
            // the other sides run as children of this program.
            const Run run = side == "command" ? publishFfmpegCommand(host, frames, seconds, threads)
                                              : runChild(argv[0], side, seconds);
            if (!run.ok) {
                ++failures;
                std::printf("round %d %s failed\n", r + 1, qPrintable(side));
                continue;
            }
            // Milliseconds of CPU per second of video; for example, 6 s of CPU over 20 s gives 300
            // ms.
            const double ms = 1000 * run.cpu / run.videoSeconds;
            (side == "ours" ? ours : side == "baseline" ? baseline : command).push_back(ms);
            std::printf("round %d %-8s %.1f ms CPU per second of video\n", r + 1, qPrintable(side), ms);
            std::fflush(stdout);
        }
    }
    // The baseline-auto and beauty runs happen once each, after the rounds, and are printed apart
    // from the medians.
    const Run automatic = runChild(argv[0], "baseline-auto", seconds);
    if (automatic.ok)
        std::printf("baseline, libx264's own thread default: %.1f ms CPU per second of video\n",
                    1000 * automatic.cpu / automatic.videoSeconds);
    else
        std::printf("baseline with libx264's own thread default failed\n");
    const Run beauty = runChild(argv[0], "beauty", seconds);
    if (beauty.ok)
        std::printf("ours, beauty filter on (0.5/0.5/0.5): %.1f ms CPU per second of video\n",
                    1000 * beauty.cpu / beauty.videoSeconds);
    // Both ours and baseline need at least one successful run; the command side is optional.
    if (ours.empty() || baseline.empty()) {
        std::fprintf(stderr, "bench_publish: no successful round (%d failed)\n", failures);
        return 1;
    }
    const QSize encoded = LivePublisherVideoStreamingConfiguration(QSize(375, 667), 30, 72, 800000,
                                                                   LivePublisherH264ProfileLevel::Baseline31)
                              .encodedSize();
    std::printf("median: ours %.1f ms, baseline %.1f ms CPU per second of video; %d failed runs\n",
                median(ours), median(baseline), failures);
    std::printf("publish ratio (ours/baseline with identical x264 options): %.2f; encoder threads on both sides %d\n",
                median(ours) / median(baseline), LivePublisherConnection::encoderThreads(encoded));
    if (!command.empty())
        std::printf("publish ratio (ours/ffmpeg command with identical options, goal <= 0.8): %.2f (ffmpeg %.1f ms)\n",
                    median(ours) / median(command), median(command));
    return 0;
}
