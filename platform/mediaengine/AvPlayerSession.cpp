#include "platform/mediaengine/AvPlayerSession.h"

#include "platform/media/player/PicturePlacement.h"
#include "platform/mediaengine/LivePlayerPacer.h"

#include <QUrl>
#include <algorithm>
#include <cmath>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/macros.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace kit {

namespace {

// Media pacing runs on the monotonic clock: pictures are paced against the
// stream arriving in real time, whatever the application clock does.
double steadyNow()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Slice threads for a picture size: one up to about 300,000 pixels (and
// while the size is not known yet), one more for about every 300,000 more,
// at most four.
int decoderThreads(int width, int height)
{
    const qint64 pixels = qint64(std::max(width, 0)) * std::max(height, 0);
    return int(std::clamp<qint64>((pixels + 299999) / 300000, 1, 4));
}

// What of a decoded picture its view shows, and the size in device pixels
// it is made at: the part inside the view (all of it when fitted), scaled to
// the view's pixels. Without a shown size, the whole picture at its own size.
struct Placement {
    QRect crop;
    int width = 0, height = 0;
};

Placement placement(int width, int height, double aspect, const QSize& shown, bool fill)
{
    if (shown.isEmpty())
        return {QRect(0, 0, width, height), width, height};
    const QRectF at = placePicture(QSizeF(shown), aspect, fill);
    const QRectF visible = at.intersected(QRectF(QPointF(0, 0), QSizeF(shown)));
    if (visible.isEmpty())
        return {};
    const double sx = width / at.width(), sy = height / at.height();
    auto edge = [](double v, int most) { return std::clamp(int(std::lround(v)), 0, most); };
    const int left = edge((visible.left() - at.left()) * sx, width - 1);
    const int top = edge((visible.top() - at.top()) * sy, height - 1);
    const int right = std::max(left + 1, edge((visible.right() - at.left()) * sx, width));
    const int bottom = std::max(top + 1, edge((visible.bottom() - at.top()) * sy, height));
    return {QRect(left, top, right - left, bottom - top), std::max(1, int(std::lround(visible.width()))),
            std::max(1, int(std::lround(visible.height())))};
}

QString avError(int code)
{
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return QString::fromUtf8(buf);
}

// Every session thread of the process, so shutdown can stop and wait for them.
struct Registry {
    std::mutex mutex;
    std::condition_variable cv;
    int running = 0;
    std::vector<std::weak_ptr<AvPlayerSession>> sessions;

    static Registry& instance()
    {
        static Registry* r = new Registry;  // outlives every thread that may still use it
        return *r;
    }
};

struct QueuedPacket {
    AVPacket* packet = nullptr;
    double arrival = 0;  // wall time the packet was read
    double time = 0;     // decode time in seconds of stream time
    bool key = false;
};

// Video packets from the reader to the video thread. When more than
// `maxSeconds` of video waits (the decoder or the pacing fell behind), the
// queue skips ahead to its newest key frame.
class VideoQueue {
public:
    explicit VideoQueue(double maxSeconds) : maxSeconds_(maxSeconds) {}
    ~VideoQueue()
    {
        for (auto& p : queue_)
            av_packet_free(&p.packet);
        avcodec_parameters_free(&params_);
    }

    void setStream(const AVCodecParameters* params, AVRational timeBase)
    {
        std::lock_guard lock(mutex_);
        params_ = avcodec_parameters_alloc();
        avcodec_parameters_copy(params_, params);
        timeBase_ = timeBase;
    }
    AVRational timeBase() const { return timeBase_; }
    void setMaxSeconds(double seconds)
    {
        std::lock_guard lock(mutex_);
        maxSeconds_ = seconds;
    }
    const AVCodecParameters* params() const { return params_; }

    void push(QueuedPacket p)
    {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(p);
            if (queue_.back().time - queue_.front().time > maxSeconds_) {
                size_t key = 0;
                for (size_t i = queue_.size(); i-- > 1;)
                    if (queue_[i].key) {
                        key = i;
                        break;
                    }
                if (key > 0)
                    dropFront(key);
                else if (queue_.back().time - queue_.front().time > 3 * maxSeconds_)
                    dropFront(queue_.size());
            }
        }
        cv_.notify_one();
    }

    // Waits up to `seconds` for a packet. Answers false when none came;
    // `skipped` tells that packets were dropped since the last pop.
    bool pop(QueuedPacket& out, double seconds, bool& skipped)
    {
        std::unique_lock lock(mutex_);
        cv_.wait_for(lock, std::chrono::duration<double>(seconds),
                     [&] { return closed_ || !queue_.empty(); });
        skipped = skipped_;
        skipped_ = false;
        if (queue_.empty())
            return false;
        out = queue_.front();
        queue_.pop_front();
        return true;
    }

    void close()
    {
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
        }
        cv_.notify_all();
    }
    bool closed()
    {
        std::lock_guard lock(mutex_);
        return closed_;
    }
    int skips() const { return skips_; }

private:
    void dropFront(size_t n)
    {
        for (size_t i = 0; i < n; ++i) {
            av_packet_free(&queue_.front().packet);
            queue_.pop_front();
        }
        skipped_ = true;
        ++skips_;
    }

    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<QueuedPacket> queue_;
    bool closed_ = false;
    bool skipped_ = false;
    int skips_ = 0;
    double maxSeconds_;
    AVCodecParameters* params_ = nullptr;
    AVRational timeBase_{1, 1000};
};

} // namespace

// Everything one play owns; lives on the reader thread's stack.
struct AvPlayerSession::Worker {
    std::shared_ptr<AvPlayerSession> session;
    AVFormatContext* format = nullptr;
    double lastPacket = 0;
    bool timedOut = false;

    // Set by the video thread when it cannot go on.
    std::mutex failMutex;
    LivePlayerError videoFailure;
    std::atomic<bool> videoFailed{false};

    VideoQueue video;
    int videoIndex = -1;
    bool flowsContinuously = true;

    int audioIndex = -1;
    AVCodecContext* audioDecoder = nullptr;
    SwrContext* resampler = nullptr;
    AVFrame* audioFrame = nullptr;
    std::vector<uint8_t> pcm;

    explicit Worker(std::shared_ptr<AvPlayerSession> s)
        : session(std::move(s)), video(session->options_.maxQueuedVideo)
    {
    }
    ~Worker()
    {
        avformat_close_input(&format);
        avcodec_free_context(&audioDecoder);
        swr_free(&resampler);
        av_frame_free(&audioFrame);
    }

    static int interrupt(void* opaque)
    {
        auto* w = static_cast<Worker*>(opaque);
        if (w->session->cancelled_.load() || w->videoFailed.load())
            return 1;
        if (steadyNow() - w->lastPacket > w->session->options_.packetTimeout) {
            w->timedOut = true;
            return 1;
        }
        return 0;
    }

    void fail(LivePlayerError::Code code, const QString& message)
    {
        if (!session->cancelled_.load() && session->callbacks_.failed)
            session->callbacks_.failed(LivePlayerError{code, message});
    }

    bool open();
    void read();
    void handleAudio(AVPacket* packet);
    void videoLoop();
};

bool AvPlayerSession::Worker::open()
{
    format = avformat_alloc_context();
    format->interrupt_callback = {&Worker::interrupt, this};
    lastPacket = steadyNow();

    const QByteArray url = session->url_.toUtf8();
    const QUrl parsed(session->url_);
    const QString scheme = parsed.scheme().toLower();

    AVDictionary* opts = nullptr;
    // A stalled socket read gives up after the packet timeout as well (the
    // interrupt callback is the main guard; this covers blocking calls that
    // do not poll it). Note: for RTMP "timeout" would mean listen mode.
    av_dict_set_int(&opts, "rw_timeout", int64_t(session->options_.packetTimeout * 1e6), 0);
    av_dict_set(&opts, "fflags", "nobuffer", 0);
    av_dict_set(&opts, "analyzeduration", "0", 0);
    if (scheme.startsWith("rtmp")) {
        // The RTMP connect and play exchange is a handful of small messages;
        // with Nagle's algorithm each waits for a delayed acknowledgement.
        av_dict_set(&opts, "tcp_nodelay", "1", 0);
    }
    if (scheme.startsWith("http")) {
        // A live HLS playlist starts at its newest segment.
        av_dict_set(&opts, "live_start_index", "-1", 0);
    }

    // RTMP (and FLV over HTTP) always carries FLV: skip format probing, which
    // would block until a couple of kilobytes have arrived.
    const AVInputFormat* input = nullptr;
    if (scheme.startsWith("rtmp") || parsed.path().endsWith(".flv", Qt::CaseInsensitive))
        input = av_find_input_format("flv");

    int ret = avformat_open_input(&format, url.constData(), input, &opts);
    av_dict_free(&opts);
    if (ret < 0) {
        // avformat_open_input frees the context on failure.
        format = nullptr;
        // The socket's own bound (rw_timeout) can end the open before the
        // interrupt callback is polled again: that is the same timeout.
        if (timedOut || ret == AVERROR(ETIMEDOUT))
            fail(LivePlayerError::Code::Timeout, QStringLiteral("no answer within %1 s").arg(session->options_.packetTimeout));
        else
            fail(LivePlayerError::Code::OpenFailed, avError(ret));
        return false;
    }
    // Segment formats arrive a whole segment at a time: their pictures are
    // smoothed out and may wait longer before the queue skips ahead.
    flowsContinuously = !QByteArray(format->iformat->name).contains("hls");
    if (!flowsContinuously)
        video.setMaxSeconds(session->options_.maxQueuedVideo + 10.0);
    // No stream-info probing: FLV announces its streams with their first
    // packets, and decoders are opened on the first packet of each stream,
    // so the first picture comes with the first key frame.
    return true;
}

void AvPlayerSession::Worker::read()
{
    AVPacket* packet = av_packet_alloc();
    for (;;) {
        if (session->cancelled_.load() || videoFailed.load())
            break;
        int ret = av_read_frame(format, packet);
        if (ret < 0) {
            if (session->cancelled_.load() || videoFailed.load())
                break;
            if (ret == AVERROR(EAGAIN)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            if (timedOut || ret == AVERROR(ETIMEDOUT))
                fail(LivePlayerError::Code::Timeout,
                     QStringLiteral("no media packet for %1 s").arg(session->options_.packetTimeout));
            else if (ret == AVERROR_EOF)
                fail(LivePlayerError::Code::EndOfStream, QStringLiteral("the stream ended"));
            else
                fail(LivePlayerError::Code::ReadFailed, avError(ret));
            break;
        }
        const double now = steadyNow();
        lastPacket = now;
        AVStream* stream = format->streams[packet->stream_index];
        const AVMediaType type = stream->codecpar->codec_type;
        if (type == AVMEDIA_TYPE_VIDEO && stream->codecpar->codec_id != AV_CODEC_ID_NONE) {
            if (videoIndex < 0) {
                videoIndex = packet->stream_index;
                video.setStream(stream->codecpar, stream->time_base);
            }
            if (packet->stream_index == videoIndex) {
                QueuedPacket q;
                int64_t t = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
                q.time = t == AV_NOPTS_VALUE ? 0 : t * av_q2d(stream->time_base);
                q.arrival = now;
                q.key = packet->flags & AV_PKT_FLAG_KEY;
                q.packet = av_packet_alloc();
                av_packet_move_ref(q.packet, packet);
                video.push(q);
            }
        } else if (type == AVMEDIA_TYPE_AUDIO && session->audio_) {
            handleAudio(packet);
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    if (videoFailed.load()) {
        std::lock_guard lock(failMutex);
        fail(videoFailure.code, videoFailure.message);
    }
}

void AvPlayerSession::Worker::handleAudio(AVPacket* packet)
{
    AVStream* stream = format->streams[packet->stream_index];
    if (audioIndex < 0) {
        const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
        if (!codec)
            return;
        audioDecoder = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(audioDecoder, stream->codecpar);
        audioDecoder->pkt_timebase = stream->time_base;
        if (avcodec_open2(audioDecoder, codec, nullptr) < 0) {
            avcodec_free_context(&audioDecoder);
            audioIndex = INT_MAX;  // give up on sound, keep the picture
            return;
        }
        audioIndex = packet->stream_index;
        audioFrame = av_frame_alloc();
    }
    if (packet->stream_index != audioIndex || !audioDecoder)
        return;
    if (avcodec_send_packet(audioDecoder, packet) < 0)
        return;
    auto& out = *session->audio_;
    while (avcodec_receive_frame(audioDecoder, audioFrame) == 0) {
        if (!resampler) {
            AVChannelLayout outLayout;
            av_channel_layout_default(&outLayout, out.channels());
            const AVSampleFormat outFormat =
                out.format() == LivePlayerAudioOutput::SampleFormat::Float ? AV_SAMPLE_FMT_FLT : AV_SAMPLE_FMT_S16;
            if (swr_alloc_set_opts2(&resampler, &outLayout, outFormat, out.sampleRate(), &audioFrame->ch_layout,
                                    AVSampleFormat(audioFrame->format), audioFrame->sample_rate, 0, nullptr) < 0
                || swr_init(resampler) < 0) {
                swr_free(&resampler);
                avcodec_free_context(&audioDecoder);
                return;
            }
        }
        const int capacity = swr_get_out_samples(resampler, audioFrame->nb_samples);
        pcm.resize(size_t(std::max(capacity, 0)) * out.bytesPerFrame());
        uint8_t* dst = pcm.data();
        const int got = swr_convert(resampler, &dst, capacity, const_cast<const uint8_t**>(audioFrame->extended_data),
                                    audioFrame->nb_samples);
        if (got > 0)
            out.write(reinterpret_cast<const char*>(pcm.data()), size_t(got) * out.bytesPerFrame());
        av_frame_unref(audioFrame);
    }
}

void AvPlayerSession::Worker::videoLoop()
{
    auto& s = *session;
    AVCodecContext* decoder = nullptr;
    AVFrame* frame = av_frame_alloc();
    SwsContext* scaler = nullptr;
    // RTMP and FLV flow continuously and play at the live edge; segment
    // downloads (HLS) arrive in bursts and are smoothed out.
    LivePlayerPacer pacer(flowsContinuously ? LivePlayerPacer::Mode::LiveEdge : LivePlayerPacer::Mode::Smooth);
    bool needKey = true;
    bool shownAny = false;
    bool stallReported = false;
    double lastShown = 0;

    auto failVideo = [&](LivePlayerError::Code code, const QString& message) {
        {
            std::lock_guard lock(failMutex);
            videoFailure = {code, message};
        }
        videoFailed = true;
    };

    auto present = [&](AVFrame* f) {
        if (f->width <= 0 || f->height <= 0)
            return;
        double aspect = double(f->width) / f->height;
        const bool hasPixelAspect = f->sample_aspect_ratio.num > 0 && f->sample_aspect_ratio.den > 0;
        if (hasPixelAspect)
            aspect *= av_q2d(f->sample_aspect_ratio);
        QSize shown;
        bool fill = false;
        qreal dpr = 1;
        {
            std::lock_guard lock(s.slot_->mutex);
            shown = s.slot_->shownSize;
            fill = s.slot_->fill;
            dpr = s.slot_->devicePixelRatio;
        }
        const Placement place = placement(f->width, f->height, aspect, shown, fill);
        if (place.width <= 0 || place.height <= 0)
            return;
        if (place.crop != QRect(0, 0, f->width, f->height)) {
            f->crop_left = size_t(place.crop.left());
            f->crop_top = size_t(place.crop.top());
            f->crop_right = size_t(f->width - place.crop.right() - 1);
            f->crop_bottom = size_t(f->height - place.crop.bottom() - 1);
            if (av_frame_apply_cropping(f, AV_FRAME_CROP_UNALIGNED) < 0)
                return;
        }
        const int w = place.width, h = place.height;
        scaler = sws_getCachedContext(scaler, f->width, f->height, AVPixelFormat(f->format), w, h, AV_PIX_FMT_RGB32,
                                      SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!scaler)
            return;
        // The converter writes rows in blocks of 8 pixels and, when a row
        // has no room for the last block, stops short of it: with a width
        // like 374 the last 6 pixels of every row would keep whatever the
        // memory held before (an earlier room's picture). Rows get room up
        // to the next 16 pixels, so every pixel of the picture is written.
        const int stride = FFALIGN(w, 16) * 4;
        auto* bits = static_cast<uchar*>(av_malloc(size_t(stride) * size_t(h)));
        if (!bits)
            return;
        QImage image(bits, w, h, stride, QImage::Format_RGB32, [](void* p) { av_free(p); }, bits);
        uint8_t* dst[4] = {image.bits(), nullptr, nullptr, nullptr};
        int dstStride[4] = {int(image.bytesPerLine()), 0, 0, 0};
        sws_scale(scaler, f->data, f->linesize, 0, f->height, dst, dstStride);
        if (!shown.isEmpty())
            image.setDevicePixelRatio(dpr);
        {
            std::lock_guard lock(s.slot_->mutex);
            s.slot_->image = std::move(image);
            // A picture made for its view has the shape it is shown in.
            s.slot_->displayAspect = !shown.isEmpty() ? double(w) / h : hasPixelAspect ? aspect : 0;
        }
        if (!s.slot_->pending.exchange(true) && !s.cancelled_.load() && s.callbacks_.frame)
            s.callbacks_.frame();
        shownAny = true;
        stallReported = false;
        lastShown = steadyNow();
    };

    while (!s.cancelled_.load()) {
        QueuedPacket q;
        bool skipped = false;
        if (!video.pop(q, 0.1, skipped)) {
            if (video.closed())
                break;
            if (shownAny && !stallReported && steadyNow() - lastShown > 1.0) {
                stallReported = true;
                if (!s.cancelled_.load() && s.callbacks_.stalled)
                    s.callbacks_.stalled();
            }
            continue;
        }
        std::unique_ptr<AVPacket, void (*)(AVPacket*)> owned(q.packet, [](AVPacket* p) { av_packet_free(&p); });
        if (skipped) {
            // The queue jumped ahead; what the decoder holds is stale.
            if (decoder)
                avcodec_flush_buffers(decoder);
            needKey = true;
        }
        // The decoder opens on the stream's first packet, key frame or not:
        // a live stream usually starts between key frames, and opening it
        // while the next one is on its way keeps that work off the first
        // picture's path.
        if (!decoder) {
            const AVCodecParameters* params = video.params();
            const AVCodec* codec = avcodec_find_decoder(params->codec_id);
            if (!codec) {
                failVideo(LivePlayerError::Code::NoDecoder,
                          QStringLiteral("no decoder for %1").arg(avcodec_get_name(params->codec_id)));
                break;
            }
            decoder = avcodec_alloc_context3(codec);
            avcodec_parameters_to_context(decoder, params);
            decoder->pkt_timebase = video.timeBase();
            decoder->flags |= AV_CODEC_FLAG_LOW_DELAY;
            // Frame threading delays every picture by a frame per thread;
            // slice threading does not. Small pictures decode on this thread
            // alone: each slice thread is one more wake-up before a picture
            // (the first one included) and buys nothing at phone sizes.
            decoder->thread_type = FF_THREAD_SLICE;
            decoder->thread_count = decoderThreads(params->width, params->height);
            if (avcodec_open2(decoder, codec, nullptr) < 0) {
                failVideo(LivePlayerError::Code::NoDecoder,
                          QStringLiteral("cannot open the %1 decoder").arg(avcodec_get_name(params->codec_id)));
                break;
            }
        }
        if (needKey && !q.key)
            continue;
        needKey = false;
        if (avcodec_send_packet(decoder, q.packet) < 0)
            continue;  // a damaged packet: go on with the next
        while (!s.cancelled_.load() && avcodec_receive_frame(decoder, frame) == 0) {
            int64_t ts = frame->best_effort_timestamp;
            const double pts = ts == AV_NOPTS_VALUE ? q.time : ts * av_q2d(video.timeBase());
            const LivePlayerPacer::Decision d = pacer.schedule(pts, q.arrival, steadyNow());
            if (d.show) {
                while (!s.cancelled_.load()) {
                    const double left = d.at - steadyNow();
                    if (left <= 0)
                        break;
                    std::this_thread::sleep_for(std::chrono::duration<double>(std::min(left, 0.02)));
                }
                if (!s.cancelled_.load())
                    present(frame);
            }
            av_frame_unref(frame);
        }
    }
    sws_freeContext(scaler);
    av_frame_free(&frame);
    avcodec_free_context(&decoder);
}

AvPlayerSession::AvPlayerSession(QString url, LivePlayerOptions options, std::shared_ptr<FrameSlot> slot,
                                 std::shared_ptr<LivePlayerAudioOutput::Buffer> audio, Callbacks callbacks)
    : url_(std::move(url)), options_(options), slot_(std::move(slot)), audio_(std::move(audio)),
      callbacks_(std::move(callbacks))
{
    if (!options_.playAudio)
        audio_.reset();
}

AvPlayerSession::~AvPlayerSession() = default;

void AvPlayerSession::start()
{
    if (started_)
        return;
    started_ = true;
    auto& r = Registry::instance();
    {
        std::lock_guard lock(r.mutex);
        ++r.running;
        std::erase_if(r.sessions, [](auto& w) { return w.expired(); });
        r.sessions.push_back(weak_from_this());
    }
    std::thread([self = shared_from_this()] {
        self->run();
        auto& registry = Registry::instance();
        {
            std::lock_guard lock(registry.mutex);
            --registry.running;
        }
        registry.cv.notify_all();
    }).detach();
}

void AvPlayerSession::cancel() { cancelled_ = true; }

void AvPlayerSession::run()
{
    Worker worker(shared_from_this());
    if (!worker.open())
        return;
    if (cancelled_.load())
        return;
    if (callbacks_.opened)
        callbacks_.opened();
    std::thread videoThread([&worker] { worker.videoLoop(); });
    worker.read();
    worker.video.close();
    videoThread.join();
}

bool AvPlayerSession::waitForAll(double seconds)
{
    auto& r = Registry::instance();
    std::unique_lock lock(r.mutex);
    return r.cv.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return r.running == 0; });
}

void AvPlayerSession::cancelAll()
{
    auto& r = Registry::instance();
    std::lock_guard lock(r.mutex);
    for (auto& w : r.sessions)
        if (auto s = w.lock())
            s->cancel();
}

} // namespace kit
