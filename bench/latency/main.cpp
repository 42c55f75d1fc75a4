// End-to-end latency of a live stream through our player, over a long play.
//
// The benchmark publishes its own stream to the local RTMP server: every
// picture carries, as a bar code of bright and dark blocks, the moment it
// was sent. It plays the stream with our player and, as a baseline in the
// same run, with ffmpeg's command-line tool decoding to raw pictures, reads
// the bar code of every picture shown and prints the latency at the start
// and at the end of the play.
//
// Halfway through, the publisher's network "stalls" for two seconds and then
// delivers the held pictures in one burst: a player that accumulates delay
// keeps those two seconds for the rest of the play; ours must catch up.
// The last line gives both sides' latency on the steady stream (each one's
// first 5 s) and in the 2 s after the stall ended, with the ratios, and how
// long after the stall ended each side was back at ffmpeg's steady latency.
//
//   bench_latency [SECONDS]     the RTMP server from $VELTORA_TEST_RTMP_HOST
#include "platform/media/player/LivePlayer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

using namespace kit;

namespace {

constexpr int kWidth = 320, kHeight = 240, kBlock = 16, kBits = 32;

double nowSeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Bits 0..31: milliseconds since the start; row 2 holds their byte-wise xor,
// so a damaged read is recognised and skipped.
uint32_t checksum(uint32_t v) { return (v ^ (v >> 8) ^ (v >> 16) ^ (v >> 24)) & 0xff; }

void drawStamp(AVFrame* f, uint32_t ms)
{
    const uint64_t bits = uint64_t(ms) | (uint64_t(checksum(ms)) << kBits);
    for (int y = 0; y < kHeight; ++y)
        std::fill_n(f->data[0] + y * f->linesize[0], kWidth, uint8_t(100 + (ms / 40 + y) % 50));
    for (int i = 0; i < kBits + 8; ++i) {
        const uint8_t v = (bits >> i) & 1 ? 235 : 16;
        const int x0 = (i % 16) * kBlock, y0 = (i / 16) * kBlock;
        for (int y = y0; y < y0 + kBlock; ++y)
            std::fill_n(f->data[0] + y * f->linesize[0] + x0, kBlock, v);
    }
    for (int p = 1; p < 3; ++p)
        for (int y = 0; y < kHeight / 2; ++y)
            std::fill_n(f->data[p] + y * f->linesize[p], kWidth / 2, uint8_t(128));
}

// Reads the stamp from a picture, given the grey value at a point.
template <typename Grey>
bool readStamp(Grey grey, uint32_t& ms)
{
    uint64_t bits = 0;
    for (int i = 0; i < kBits + 8; ++i) {
        const int x = (i % 16) * kBlock + kBlock / 2, y = (i / 16) * kBlock + kBlock / 2;
        if (grey(x, y) > 128)
            bits |= uint64_t(1) << i;
    }
    ms = uint32_t(bits);
    return checksum(ms) == (bits >> kBits);
}

// A 25 fps H.264 publisher of stamped pictures, on its own thread.
class Publisher {
public:
    // With stallAt > 0 the publisher holds its packets for `stallFor` seconds
    // from that moment on and then sends them in one burst, as a congested
    // network would.
    Publisher(QByteArray url, double origin, double stallAt, double stallFor)
        : url_(std::move(url)), origin_(origin), stallAt_(stallAt), stallFor_(stallFor)
    {
    }
    ~Publisher()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    void start() { thread_ = std::thread([this] { run(); }); }
    bool failed() const { return failed_; }

private:
    void run()
    {
        const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
        AVCodecContext* enc = codec ? avcodec_alloc_context3(codec) : nullptr;
        if (!enc) {
            failed_ = true;
            return;
        }
        enc->width = kWidth;
        enc->height = kHeight;
        enc->pix_fmt = AV_PIX_FMT_YUV420P;
        enc->time_base = {1, 25};
        enc->framerate = {25, 1};
        enc->gop_size = 25;
        enc->max_b_frames = 0;
        enc->bit_rate = 800000;
        enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        av_opt_set(enc->priv_data, "preset", "ultrafast", 0);
        av_opt_set(enc->priv_data, "tune", "zerolatency", 0);
        AVFormatContext* out = nullptr;
        AVDictionary* opts = nullptr;
        av_dict_set(&opts, "tcp_nodelay", "1", 0);
        if (avcodec_open2(enc, codec, nullptr) < 0
            || avformat_alloc_output_context2(&out, nullptr, "flv", url_.constData()) < 0) {
            failed_ = true;
            avcodec_free_context(&enc);
            return;
        }
        AVStream* st = avformat_new_stream(out, nullptr);
        avcodec_parameters_from_context(st->codecpar, enc);
        st->time_base = {1, 1000};
        if (avio_open2(&out->pb, url_.constData(), AVIO_FLAG_WRITE, nullptr, &opts) < 0
            || avformat_write_header(out, nullptr) < 0) {
            failed_ = true;
        } else {
            AVFrame* frame = av_frame_alloc();
            frame->format = enc->pix_fmt;
            frame->width = kWidth;
            frame->height = kHeight;
            av_frame_get_buffer(frame, 0);
            AVPacket* pkt = av_packet_alloc();
            std::vector<AVPacket*> held;
            const double start = nowSeconds();
            for (int64_t i = 0; !stop_; ++i) {
                const double due = start + i * 0.04;
                while (nowSeconds() < due && !stop_)
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                av_frame_make_writable(frame);
                drawStamp(frame, uint32_t((nowSeconds() - origin_) * 1000));
                frame->pts = i;
                if (avcodec_send_frame(enc, frame) < 0)
                    break;
                bool broken = false;
                while (avcodec_receive_packet(enc, pkt) == 0) {
                    av_packet_rescale_ts(pkt, enc->time_base, st->time_base);
                    pkt->stream_index = 0;
                    held.push_back(av_packet_clone(pkt));
                    av_packet_unref(pkt);
                }
                const double t = nowSeconds() - origin_;
                if (stallAt_ <= 0 || t < stallAt_ || t >= stallAt_ + stallFor_) {
                    for (AVPacket* h : held) {
                        broken |= av_write_frame(out, h) < 0;
                        av_packet_free(&h);
                    }
                    held.clear();
                    avio_flush(out->pb);
                }
                if (broken) {
                    failed_ = true;
                    break;
                }
            }
            for (AVPacket* h : held)
                av_packet_free(&h);
            av_write_trailer(out);
            av_packet_free(&pkt);
            av_frame_free(&frame);
        }
        av_dict_free(&opts);
        avio_closep(&out->pb);
        avformat_free_context(out);
        avcodec_free_context(&enc);
    }

    QByteArray url_;
    double origin_;
    double stallAt_;
    double stallFor_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> failed_{false};
    std::thread thread_;
};

struct Sample {
    double at;       // seconds since the first picture of this player
    double latency;  // seconds from sending to showing
};

double median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Median latency of the samples within [from, to) seconds of the play.
double window(const std::vector<Sample>& s, double from, double to)
{
    std::vector<double> v;
    for (const auto& x : s)
        if (x.at >= from && x.at < to)
            v.push_back(x.latency);
    return median(v);
}

// Seconds from `from` until the latency is back at `target` for good: the
// start of the first quarter-second from which every quarter-second up to
// `to` has pictures and a median latency of at most `target` (plus a
// millisecond for the bar code's rounding); -1 when it never is.
double backAt(const std::vector<Sample>& s, double target, double from, double to)
{
    constexpr double kBin = 0.25;
    double back = -1;
    for (double b = to - kBin; b >= from - 1e-9; b -= kBin) {
        const double m = window(s, b, b + kBin);
        if (m < 0 || m > target + 0.001)
            break;
        back = b - from;
    }
    return back;
}

double maxLatency(const std::vector<Sample>& s)
{
    double m = 0;
    for (const auto& x : s)
        m = std::max(m, x.latency);
    return m;
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double seconds = argc > 1 ? std::max(10.0, atof(argv[1])) : 60.0;
    const QString host = qEnvironmentVariable("VELTORA_TEST_RTMP_HOST");
    if (host.isEmpty()) {
        std::fprintf(stderr, "usage: bench_latency [SECONDS] with VELTORA_TEST_RTMP_HOST set (scripts/rtmp start)\n");
        return 2;
    }
    const QString url = QStringLiteral("rtmp://%1/live/latency-%2").arg(host).arg(QCoreApplication::applicationPid());
    av_log_set_level(AV_LOG_ERROR);
    const double origin = nowSeconds();
    const double stallAt = 1.5 + seconds / 2, stallFor = 2.0;
    Publisher publisher(url.toUtf8(), origin, stallAt, stallFor);
    publisher.start();
    std::printf("stream: %s, playing %.0f s\n", qPrintable(url), seconds);
    std::fflush(stdout);

    // Give the server a moment to take the stream in.
    QEventLoop settle;
    QTimer::singleShot(1500, &settle, &QEventLoop::quit);
    settle.exec();

    // Ours.
    LivePlayerOptions options;
    options.packetTimeout = 10;
    options.playInBackground = true;
    LivePlayer player{QUrl(url), options};
    std::vector<Sample> ours;
    double oursFirst = -1;
    int oursUnread = 0;
    QObject::connect(&player, &LivePlayer::frameShown, [&] {
        const QImage img = player.currentFrame();
        uint32_t ms;
        if (img.width() < kWidth || !readStamp([&](int x, int y) { return qGray(img.pixel(x, y)); }, ms)) {
            ++oursUnread;
            return;
        }
        const double t = nowSeconds();
        if (oursFirst < 0)
            oursFirst = t;
        ours.push_back({t - oursFirst, t - origin - ms / 1000.0});
    });
    QObject::connect(&player, &LivePlayer::stoppedWithError, [&](const LivePlayerError& e) {
        std::printf("our player stopped: %s (%s); playing again\n", toString(e.code), qPrintable(e.message));
        QTimer::singleShot(500, &player, [&] { player.play(); });
    });
    player.play();

    // Baseline: ffmpeg decoding to raw grey pictures on its standard output,
    // each picture passed on as it is decoded (no frame-rate conversion, which
    // would hold pictures back by a varying amount from run to run).
    std::vector<Sample> theirs;
    double theirsFirst = -1;
    QByteArray pending;
    QProcess ffmpeg;
    ffmpeg.setProgram("ffmpeg");
    ffmpeg.setArguments({"-hide_banner", "-loglevel", "error", "-nostdin", "-flags", "low_delay",
                         "-analyzeduration", "1000000", "-tcp_nodelay", "1", "-i", url, "-an", "-fps_mode", "passthrough",
                         "-f", "rawvideo", "-pix_fmt", "gray", "-flush_packets", "1", "-"});
    QObject::connect(&ffmpeg, &QProcess::readyReadStandardOutput, [&] {
        pending += ffmpeg.readAllStandardOutput();
        const int size = kWidth * kHeight;
        while (pending.size() >= size) {
            const auto* px = reinterpret_cast<const uint8_t*>(pending.constData());
            uint32_t ms;
            if (readStamp([&](int x, int y) { return int(px[y * kWidth + x]); }, ms)) {
                const double t = nowSeconds();
                if (theirsFirst < 0)
                    theirsFirst = t;
                theirs.push_back({t - theirsFirst, t - origin - ms / 1000.0});
            }
            pending.remove(0, size);
        }
    });
    ffmpeg.start();

    QEventLoop run;
    QTimer::singleShot(int(seconds * 1000), &run, &QEventLoop::quit);
    run.exec();
    player.stop();
    ffmpeg.kill();
    ffmpeg.waitForFinished();
    if (publisher.failed())
        std::printf("the publisher failed\n");

    if (ours.empty()) {
        std::printf("no picture read from our player (%d unreadable)\n", oursUnread);
        return 1;
    }
    const double span = std::min(ours.back().at, theirs.empty() ? ours.back().at : theirs.back().at);
    const double half = stallAt - (oursFirst - origin);  // the stall, in seconds of our play
    // The same moment in seconds of ffmpeg's play, which started on its own.
    const double halfTheirs = theirsFirst < 0 ? half : stallAt - (theirsFirst - origin);
    auto report = [&](const char* name, const std::vector<Sample>& s, double stall) {
        if (s.empty()) {
            std::printf("%-7s no pictures\n", name);
            return;
        }
        std::printf("%-7s pictures %5zu   start (first 5 s) %.3f s   the 2 s after the stall %.3f s   end (last 5 s) %.3f s"
                    "   max %.3f s\n", name, s.size(), window(s, 0, 5), window(s, stall + 2, stall + 4),
                    window(s, span - 5, span + 1), maxLatency(s));
    };
    std::printf("end-to-end latency, median over 5 s windows (a %.0f s stall at %.0f s):\n", stallFor, half);
    report("ours", ours, half);
    report("ffmpeg", theirs, halfTheirs);
    if (oursUnread)
        std::printf("(%d of our pictures had an unreadable stamp)\n", oursUnread);
    const double start = window(ours, 0, 5), end = window(ours, span - 5, span + 1);
    std::printf("latency (ours): start %.3f s, end %.3f s, growth %+.3f s\n", start, end, end - start);
    // The steady stream (first 5 s) and the recovery (the 2 s after the
    // stall ended), each side's median and the ratio ours/ffmpeg.
    const double theirsStart = window(theirs, 0, 5), recovered = window(ours, half + 2, half + 4),
                 theirsRecovered = window(theirs, halfTheirs + 2, halfTheirs + 4);
    // Back after the stall: how long after the stall ended each side's
    // latency is at ffmpeg's steady latency again (and stays there for the
    // next 6 s).
    const double oursBack = backAt(ours, theirsStart, half + stallFor, std::min(half + stallFor + 6, span));
    const double theirsBack =
        backAt(theirs, theirsStart, halfTheirs + stallFor, std::min(halfTheirs + stallFor + 6, span));
    std::printf("back at ffmpeg's steady latency after the stall ended (goal <= 0.25 s): ours %.2f s, ffmpeg %.2f s "
                "(-1: not back)\n",
                oursBack, theirsBack);
    std::printf("latency ratio (ours/ffmpeg, goal <= 1.0): steady ours %.3f s, ffmpeg %.3f s, ratio %.2f; "
                "the 2 s after the stall ours %.3f s, ffmpeg %.3f s, ratio %.2f; back after the stall: ours %.2f s, "
                "ffmpeg %.2f s\n",
                start, theirsStart, start / theirsStart, recovered, theirsRecovered, recovered / theirsRecovered,
                oursBack, theirsBack);
    return 0;
}
