// Time to the first decoded video picture of a local live stream: our player
// against an in-process libavformat/libavcodec reader opened with the same
// options (FLV without probing, no buffering, no analysis, TCP_NODELAY),
// several rounds. A live stream's first picture waits for its next key
// frame, so the two sides of a round start together (the reader on a thread
// of its own, which of them is started first alternating) after a random
// pause of up to one key-frame interval: both connect at once, wait for the
// same key frame, and what tells them apart is their own work. A run that
// fails counts as the timeout, and the failures are printed.
//
//   bench_first_frame [URL] [ROUNDS]     URL defaults to $VELTORA_TEST_RTMP_URL
#include "platform/media/player/LivePlayer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <chrono>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <random>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

using namespace kit;

namespace {

constexpr double kTimeout = 15.0;

double median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Seconds from `start` to our player's first picture on screen (making the
// player and starting it included), or -1.
double ours(const QString& url, Clock::time_point start)
{
    LivePlayerOptions options;
    options.packetTimeout = 10;
    options.playInBackground = true;
    LivePlayer player{QUrl(url), options};
    QEventLoop loop;
    QObject::connect(&player, &LivePlayer::frameShown, &loop, &QEventLoop::quit);
    QObject::connect(&player, &LivePlayer::stoppedWithError, &loop, &QEventLoop::quit);
    QTimer::singleShot(int(kTimeout * 1000), &loop, &QEventLoop::quit);
    player.play();
    loop.exec();
    const double s = player.framesShown() > 0 ? since(start) : -1;
    player.stop();
    return s;
}

// Opens the stream as the player does (FLV without probing, no buffering,
// no analysis, TCP_NODELAY); null when it cannot.
AVFormatContext* openStream(const QString& url)
{
    AVFormatContext* format = nullptr;
    AVDictionary* opts = nullptr;
    av_dict_set_int(&opts, "rw_timeout", int64_t(kTimeout * 1e6), 0);
    av_dict_set(&opts, "fflags", "nobuffer", 0);
    av_dict_set(&opts, "analyzeduration", "0", 0);
    av_dict_set(&opts, "tcp_nodelay", "1", 0);
    const QByteArray u = url.toUtf8();
    const int ret = avformat_open_input(&format, u.constData(), av_find_input_format("flv"), &opts);
    av_dict_free(&opts);
    return ret < 0 ? nullptr : format;
}

// Seconds from `start` to the first decoded video picture with FFmpeg's
// libraries alone, or -1.
double reader(const QString& url, Clock::time_point start)
{
    AVFormatContext* format = openStream(url);
    if (!format)
        return -1;
    double seconds = -1;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    AVCodecContext* decoder = nullptr;
    int videoIndex = -1;
    while (seconds < 0 && since(start) < kTimeout && av_read_frame(format, packet) >= 0) {
        AVStream* stream = format->streams[packet->stream_index];
        // As the player does: the decoder opens on the first video packet.
        if (videoIndex < 0 && stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO
            && stream->codecpar->codec_id != AV_CODEC_ID_NONE) {
            const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
            decoder = avcodec_alloc_context3(codec);
            avcodec_parameters_to_context(decoder, stream->codecpar);
            decoder->flags |= AV_CODEC_FLAG_LOW_DELAY;
            if (avcodec_open2(decoder, codec, nullptr) == 0)
                videoIndex = packet->stream_index;
        }
        if (packet->stream_index == videoIndex && avcodec_send_packet(decoder, packet) >= 0
            && avcodec_receive_frame(decoder, frame) == 0)
            seconds = since(start);
        av_packet_unref(packet);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    return seconds;
}

// The stream's key-frame interval in seconds, from the wall-clock arrival of
// consecutive video key frames (a live stream arrives at its own pace), or
// -1.
double keyFrameInterval(const QString& url)
{
    AVFormatContext* format = openStream(url);
    if (!format)
        return -1;
    // The first key frame may come out of a server's buffer; time the
    // following ones.
    std::vector<double> keys;
    QElapsedTimer t;
    t.start();
    AVPacket* packet = av_packet_alloc();
    while (keys.size() < 5 && t.elapsed() < kTimeout * 1000 && av_read_frame(format, packet) >= 0) {
        const AVStream* stream = format->streams[packet->stream_index];
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && (packet->flags & AV_PKT_FLAG_KEY))
            keys.push_back(t.nsecsElapsed() / 1e9);
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&format);
    if (keys.size() < 5)
        return -1;
    return (keys.back() - keys[1]) / double(keys.size() - 2);
}

// Runs the event loop for `seconds`.
void pause(double seconds)
{
    QEventLoop wait;
    QTimer::singleShot(int(seconds * 1000), Qt::PreciseTimer, &wait, &QEventLoop::quit);
    wait.exec();
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString url = argc > 1 ? QString::fromLocal8Bit(argv[1]) : qEnvironmentVariable("VELTORA_TEST_RTMP_URL");
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 15;
    if (url.isEmpty()) {
        std::fprintf(stderr, "usage: bench_first_frame URL [ROUNDS] (or set VELTORA_TEST_RTMP_URL)\n");
        return 2;
    }
    const double interval = keyFrameInterval(url);
    if (interval <= 0) {
        std::fprintf(stderr, "bench_first_frame: no key frames on %s\n", qPrintable(url));
        return 1;
    }
    std::printf("stream: %s, key frames every %.3f s, %d rounds, both sides of a round at once; a failed run "
                "counts as %.0f s\n",
                qPrintable(url), interval, runs, kTimeout);
    std::mt19937 rng(std::random_device {}());
    std::uniform_real_distribution<double> between(0.2, 0.2 + interval);
    std::vector<double> a, b, ratios, differences;
    int failedOurs = 0, failedReader = 0;
    for (int i = 0; i < runs; ++i) {
        pause(between(rng));
        // Both sides count from one instant, each including its own start.
        double x = -1, y = -1;
        std::thread readerThread;
        const Clock::time_point start = Clock::now();
        if (i % 2 == 0) {
            readerThread = std::thread([&] { y = reader(url, start); });
            x = ours(url, start);
        } else {
            // ours() plays before it returns to the event loop; the reader
            // starts right after the play.
            QTimer::singleShot(0, [&] { readerThread = std::thread([&] { y = reader(url, start); }); });
            x = ours(url, start);
        }
        readerThread.join();
        std::printf("round %d: ours %.4f s, reader %.4f s\n", i + 1, x, y);
        std::fflush(stdout);
        failedOurs += x < 0;
        failedReader += y < 0;
        a.push_back(x < 0 ? kTimeout : x);
        b.push_back(y < 0 ? kTimeout : y);
        ratios.push_back(a.back() / b.back());
        differences.push_back((a.back() - b.back()) * 1000);
    }
    const double ma = median(a), mb = median(b);
    std::printf("median first frame: ours %.3f s (%d of %d runs failed), reader %.3f s (%d of %d runs failed)\n",
                ma, failedOurs, runs, mb, failedReader, runs);
    // The two sides of a round wait for the same key frame, so the round's
    // ratio is what tells them apart; the medians of all runs mix rounds of
    // different phases.
    std::printf("first-frame ratio (ours/reader, median of the rounds' ratios, goal <= 1.0): %.3f "
                "(ratio of the medians %.3f; ours minus reader, median of the rounds: %+.2f ms); "
                "failures: ours %d, reader %d\n",
                median(ratios), ma / mb, median(differences), failedOurs, failedReader);
    return 0;
}
