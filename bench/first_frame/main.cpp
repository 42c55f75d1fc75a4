// Time to the first decoded video picture of a local live stream: our player
// against an in-process libavformat/libavcodec reader opened with the same
// options (FLV without probing, no buffering, no analysis, TCP_NODELAY),
// several times each, interleaved, each run after a random pause of up to one
// key-frame interval so neither side keeps meeting the key frames in the same
// phase. A run that fails counts as the timeout, and the failures are printed.
//
//   bench_first_frame [URL] [RUNS]     URL defaults to $VELTORA_TEST_RTMP_URL
#include "platform/media/LivePlayer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <random>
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
    QTimer::singleShot(int(kTimeout * 1000), &loop, &QEventLoop::quit);
    QElapsedTimer t;
    t.start();
    player.play();
    loop.exec();
    const double s = player.framesShown() > 0 ? t.nsecsElapsed() / 1e9 : -1;
    player.stop();
    return s;
}

// Seconds from opening the stream to the first decoded video picture with
// FFmpeg's libraries alone, or -1.
double reader(const QString& url)
{
    QElapsedTimer t;
    t.start();
    AVFormatContext* format = nullptr;
    AVDictionary* opts = nullptr;
    av_dict_set_int(&opts, "rw_timeout", int64_t(kTimeout * 1e6), 0);
    av_dict_set(&opts, "fflags", "nobuffer", 0);
    av_dict_set(&opts, "analyzeduration", "0", 0);
    av_dict_set(&opts, "tcp_nodelay", "1", 0);
    const QByteArray u = url.toUtf8();
    const int ret = avformat_open_input(&format, u.constData(), av_find_input_format("flv"), &opts);
    av_dict_free(&opts);
    if (ret < 0)
        return -1;
    double seconds = -1;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    AVCodecContext* decoder = nullptr;
    int videoIndex = -1;
    while (seconds < 0 && t.elapsed() < kTimeout * 1000 && av_read_frame(format, packet) >= 0) {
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
            seconds = t.nsecsElapsed() / 1e9;
        av_packet_unref(packet);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    return seconds;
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
    std::printf("stream: %s, %d runs each; a failed run counts as %.0f s\n", qPrintable(url), runs, kTimeout);
    std::mt19937 rng(std::random_device {}());
    std::uniform_int_distribution<int> pause(0, 1000); // one key-frame interval of the test streams
    std::vector<double> a, b;
    int failedOurs = 0, failedReader = 0;
    auto rest = [&] {
        QEventLoop wait;
        QTimer::singleShot(pause(rng), &wait, &QEventLoop::quit);
        wait.exec();
    };
    for (int i = 0; i < runs; ++i) {
        // Alternate which side goes first.
        double x = -1, y = -1;
        for (int side = 0; side < 2; ++side) {
            rest();
            if ((side == 0) == (i % 2 == 0))
                x = ours(url);
            else
                y = reader(url);
        }
        std::printf("run %d: ours %.3f s, reader %.3f s\n", i + 1, x, y);
        std::fflush(stdout);
        failedOurs += x < 0;
        failedReader += y < 0;
        a.push_back(x < 0 ? kTimeout : x);
        b.push_back(y < 0 ? kTimeout : y);
    }
    const double ma = median(a), mb = median(b);
    std::printf("median first frame: ours %.3f s (%d of %d runs failed), reader %.3f s (%d of %d runs failed)\n",
                ma, failedOurs, runs, mb, failedReader, runs);
    std::printf("first-frame ratio (ours/reader, goal <= 1.0): %.2f; failures: ours %d, reader %d\n", ma / mb,
                failedOurs, failedReader);
    return 0;
}
