/*
 * Publishes captured pictures and audio as a live FLV stream carrying H.264 video and AAC audio.
 * start() hands the work to one thread, whose run() sets up both encoders, connects within a
 * deadline and then loops: it takes the pictures queued by pushVideoFrame, encodes the audio that
 * wall-clock time says is due, and reports status at intervals. The thread and its callers share
 * the stopping_ and connected_ flags, the deadline_ that the interrupt callback reads, the queue
 * guarded by queueMutex_ and finished_ guarded by finishMutex_. stop() sets a deadline, wakes the
 * loop and then joins or detaches the thread.
 */
#include "platform/mediaengine/AvPublisherConnection.h"

#include "platform/media/engine/CaptureAudioSource.h"
#include "platform/media/engine/CaptureVideoSource.h"

#include <QDebug>
#include <algorithm>
#include <cmath>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace kit {

namespace {

constexpr size_t kQueueLimit = 30; // one second of pictures waiting to be encoded

// For a negative FFmpeg code the library's error text follows the context, giving "what: text";
// for zero or positive codes the context alone is the message.
LivePublisherError makeError(int code, const QString& what)
{
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    if (code < 0)
        av_strerror(code, buf, sizeof buf);
    return {code, code < 0 ? QStringLiteral("%1: %2").arg(what, QString::fromUtf8(buf)) : what};
}

// Everything one run owns, released in one place.
struct Media {
    AVFormatContext* oc = nullptr;
    AVCodecContext* venc = nullptr;
    AVCodecContext* aenc = nullptr;
    AVStream* vst = nullptr;
    AVStream* ast = nullptr;
    SwsContext* sws = nullptr;
    AVFrame* vframe = nullptr;
    AVFrame* aframe = nullptr;
    AVPacket* pkt = nullptr;
    // Crop size the scaler was built for, so the scaler is rebuilt only when incoming pictures
    // change shape.
    int swsW = 0, swsH = 0;

    // Runs on every exit from run(), including early failures, so the fields may be partly set;
    // the FFmpeg free functions used here accept null. The I/O context is closed before the format
    // context is freed, because freeing the format context does not close it.
    ~Media()
    {
        if (oc) {
            if (oc->pb)
                avio_closep(&oc->pb);
            avformat_free_context(oc);
        }
        avcodec_free_context(&venc);
        avcodec_free_context(&aenc);
        sws_freeContext(sws);
        av_frame_free(&vframe);
        av_frame_free(&aframe);
        av_packet_free(&pkt);
    }
};


} // namespace

AvPublisherConnection::AvPublisherConnection(Settings settings, Reports reports,
                                             std::shared_ptr<CaptureAudioSource> audio)
    : settings_(std::move(settings))
    , reports_(std::move(reports))
    , audio_(std::move(audio))
{
}

AvPublisherConnection::~AvPublisherConnection() { stop(); }

// Requires the object to already be owned by a std::shared_ptr, or shared_from_this fails.
void AvPublisherConnection::start()
{
    // The thread keeps its connection alive, so that one left to finish on
    // its own has what it needs.
    thread_ = std::thread([self = shared_from_this()] { self->run(); });
}

void AvPublisherConnection::stop()
{
    // Only the first call sets a deadline. deadline_ is an absolute time on captureNow's clock,
    // and shouldInterrupt fires once the clock passes it.
    if (!stopping_.exchange(true)) {
        // A connection still being made is abandoned at once; an established
        // one gets a short while to close politely.
        deadline_ = connected_ ? CaptureVideoSource::captureNow() + 1.0 : 1.0;
    }
    queueCv_.notify_all();
    // Not joinable when start() never ran or an earlier stop() already joined or detached the
    // thread.
    if (!thread_.joinable())
        return;
    // Joining here would deadlock, because the destructor is running on the worker after the last
    // reference was dropped.
    if (thread_.get_id() == std::this_thread::get_id()) {
        thread_.detach(); // the last owner let go on the thread itself
        return;
    }
    // While connecting, waits at most 500 ms for the worker to finish or connect; otherwise it
    // marks the connection abandoned and lets the worker, which holds its own reference, end
    // alone.
    if (!connected_) {
        std::unique_lock lock(finishMutex_);
        finishCv_.wait_for(lock, std::chrono::milliseconds(500), [this] { return finished_ || connected_; });
        if (!finished_ && !connected_) {
            {
                std::lock_guard r(reportMutex_);
                abandoned_ = true;
            }
            thread_.detach();
            return;
        }
    }
    // Reached once connected or finished; a connected worker is held to the one-second deadline
    // through the interrupt callback.
    thread_.join();
}

void AvPublisherConnection::pushVideoFrame(const QImage& frame, double captureTime)
{
    // Pictures are accepted only between a successful connect and a stop.
    if (!connected_ || stopping_)
        return;
    bool report = false, full = false;
    {
        std::lock_guard lock(queueMutex_);
        queue_.emplace_back(frame, captureTime);
        // With kQueueLimit 30, the 31st picture pushes out the oldest. bufferChanged(true) fires
        // only on the first overflow, until the worker empties the queue and clears bufferFull_.
        if (queue_.size() > kQueueLimit) {
            queue_.pop_front();
            if (!bufferFull_)
                report = full = bufferFull_ = true;
        }
    }
    // Wakes the worker's 10 ms wait early so the picture is encoded promptly.
    queueCv_.notify_one();
    if (report && reports_.bufferChanged)
        this->report([&] { reports_.bufferChanged(full); });
}

// Wakes a stop() waiting in its 500 ms connect wait.
void AvPublisherConnection::markFinished()
{
    {
        std::lock_guard lock(finishMutex_);
        finished_ = true;
    }
    finishCv_.notify_all();
}

// FFmpeg polls this during blocking I/O; a nonzero return aborts the call.
int AvPublisherConnection::interruptCallback(void* opaque)
{
    return static_cast<AvPublisherConnection*>(opaque)->shouldInterrupt() ? 1 : 0;
}

bool AvPublisherConnection::shouldInterrupt() const
{
    // A deadline of zero means none is set.
    const double d = deadline_;
    return d > 0 && CaptureVideoSource::captureNow() > d;
}

void AvPublisherConnection::run()
{
    Media m;
    const auto& vc = settings_.video;
    const QSize size = vc.size;
    const int fps = std::max(1, vc.frameRate);
    // The connect timeout becomes an absolute deadline, so it bounds the whole of opening and
    // header writing.
    double connectDeadline = CaptureVideoSource::captureNow() + settings_.connectTimeout;
    deadline_ = connectDeadline;

    // Marks finished before reporting, so a stop() waiting on finishCv_ is released even if the
    // callback takes long.
    auto failConnect = [&](const LivePublisherError& e) {
        qWarning().noquote() << "publisher: cannot publish to" << settings_.redactedUrl << "-" << e.message;
        markFinished();
        if (reports_.connectFinished)
            report([&] { reports_.connectFinished(false, e); });
    };
    if (stopping_)
        return failConnect({-1, QStringLiteral("stopped before connecting")});

    // Video encoder: H.264 through libx264, tuned for live publishing.
    const AVCodec* vcodec = avcodec_find_encoder_by_name("libx264");
    const AVCodec* acodec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!vcodec || !acodec)
        return failConnect({-1, QStringLiteral("no H.264 or AAC encoder")});
    m.venc = avcodec_alloc_context3(vcodec);
    m.venc->width = size.width();
    m.venc->height = size.height();
    m.venc->pix_fmt = AV_PIX_FMT_YUV420P;
    // A time base of 1/fps makes each video pts a frame number.
    m.venc->time_base = {1, fps};
    m.venc->framerate = {fps, 1};
    m.venc->gop_size = vc.keyframeInterval;
    // Without B-frames packets leave in display order, which avoids reorder delay.
    m.venc->max_b_frames = 0;
    m.venc->bit_rate = vc.bitRate;
    m.venc->rc_max_rate = vc.bitRate;
    // A buffer of one second of the bit rate caps short bursts above rc_max_rate.
    m.venc->rc_buffer_size = vc.bitRate;
    m.venc->level = vc.level;
    // FLV carries codec extradata in its sequence headers, so the encoder must produce a global
    // header.
    m.venc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    m.venc->thread_count = encoderThreads(size);
    av_opt_set(m.venc->priv_data, "preset", settings_.x264Preset.toUtf8().constData(), 0);
    av_opt_set(m.venc->priv_data, "tune", "zerolatency", 0);
    av_opt_set(m.venc->priv_data, "profile", vc.profile.constData(), 0);
    int ret = avcodec_open2(m.venc, vcodec, nullptr);
    if (ret < 0)
        return failConnect(makeError(ret, QStringLiteral("opening the H.264 encoder")));

    const auto& ac = settings_.audio;
    // Any channel count other than 2 is encoded as mono.
    const int channels = ac.channels == 2 ? 2 : 1;
    m.aenc = avcodec_alloc_context3(acodec);
    m.aenc->sample_fmt = AV_SAMPLE_FMT_FLTP;
    m.aenc->sample_rate = ac.sampleRate > 0 ? ac.sampleRate : 44100;
    av_channel_layout_default(&m.aenc->ch_layout, channels);
    m.aenc->bit_rate = ac.bitRate > 0 ? ac.bitRate : 96000;
    // Audio pts count samples.
    m.aenc->time_base = {1, m.aenc->sample_rate};
    m.aenc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    ret = avcodec_open2(m.aenc, acodec, nullptr);
    if (ret < 0)
        return failConnect(makeError(ret, QStringLiteral("opening the AAC encoder")));

    ret = avformat_alloc_output_context2(&m.oc, nullptr, "flv", nullptr);
    if (ret < 0 || !m.oc)
        return failConnect(makeError(ret, QStringLiteral("making the FLV muxer")));
    m.vst = avformat_new_stream(m.oc, nullptr);
    avcodec_parameters_from_context(m.vst->codecpar, m.venc);
    // Writing the header may replace each stream's time base, which is why drain rescales every
    // packet.
    m.vst->time_base = m.venc->time_base;
    // The rate goes into the stream's metadata ("framerate"), for players.
    m.vst->avg_frame_rate = m.venc->framerate;
    m.ast = avformat_new_stream(m.oc, nullptr);
    avcodec_parameters_from_context(m.ast->codecpar, m.aenc);
    m.ast->time_base = m.aenc->time_base;
    m.oc->interrupt_callback = {&AvPublisherConnection::interruptCallback, this};

    AVDictionary* opts = nullptr;
    // rw_timeout is in microseconds; for example an ioTimeout of 5 s gives 5,000,000.
    av_dict_set_int(&opts, "rw_timeout", qint64(settings_.ioTimeout * 1e6), 0);
    // Passing the interrupt callback lets the connect deadline or a stop cut a blocking connect
    // short.
    ret = avio_open2(&m.oc->pb, settings_.url.toUtf8().constData(), AVIO_FLAG_WRITE, &m.oc->interrupt_callback, &opts);
    av_dict_free(&opts);
    if (ret >= 0 && !stopping_) {
        // A live stream has no duration or size to write back at the end.
        AVDictionary* muxOpts = nullptr;
        av_dict_set(&muxOpts, "flvflags", "no_duration_filesize", 0);
        ret = avformat_write_header(m.oc, &muxOpts);
        av_dict_free(&muxOpts);
    }
    // A stop takes precedence over any error, so a stopped connect never reports a timeout.
    if (stopping_)
        return failConnect({AVERROR_EXIT, QStringLiteral("stopped while connecting")});
    if (ret < 0)
        return failConnect(makeError(ret, shouldInterrupt() ? QStringLiteral("connecting timed out")
                                                            : QStringLiteral("connecting")));

    // Connected: from here on only the stop flag and the I/O timeout interrupt.
    deadline_.compare_exchange_strong(connectDeadline, 0.0); // unless a stop set its own
    // Zero point shared by video slots and the audio sample clock.
    const double t0 = CaptureVideoSource::captureNow();
    // Set after the deadline is cleared, so a later stop() chooses the polite one-second deadline.
    connected_ = true;
    qDebug().noquote() << "publisher: publishing to" << settings_.redactedUrl << size.width() << "x" << size.height();
    if (reports_.connectFinished)
        report([&] { reports_.connectFinished(true, {}); });

    m.vframe = av_frame_alloc();
    m.vframe->format = AV_PIX_FMT_YUV420P;
    m.vframe->width = size.width();
    m.vframe->height = size.height();
    av_frame_get_buffer(m.vframe, 0);
    m.aframe = av_frame_alloc();
    m.aframe->format = AV_SAMPLE_FMT_FLTP;
    m.aframe->sample_rate = m.aenc->sample_rate;
    av_channel_layout_copy(&m.aframe->ch_layout, &m.aenc->ch_layout);
    // AAC encoders report a fixed frame size; 1024 is used if none is given.
    m.aframe->nb_samples = m.aenc->frame_size > 0 ? m.aenc->frame_size : 1024;
    av_frame_get_buffer(m.aframe, 0);
    m.pkt = av_packet_alloc();
    if (audio_)
        audio_->start(m.aenc->sample_rate, channels);

    // Interleaved 16-bit buffer holding exactly one audio frame for all channels.
    std::vector<qint16> pcm(size_t(m.aframe->nb_samples) * channels);
    qint64 lastVideoPts = -1;
    // Capture ticks keep their own phase against the connection's clock; the
    // frame grid is aligned to the first picture, so ticks that sit near a
    // half-frame boundary do not round into the same slot now and then (a
    // dropped picture) and the next one into a gap.
    double framePhase = -1;
    qint64 audioSamples = 0;
    qint64 bytesSent = 0, videoSent = 0, audioSent = 0;
    double statusStart = t0;
    LivePublisherError failure;
    bool failed = false;

    // Sends every packet the encoder has ready; EAGAIN or EOF means nothing is left for now.
    auto drain = [&](AVCodecContext* enc, AVStream* st, qint64* counter) -> bool {
        for (;;) {
            int r = avcodec_receive_packet(enc, m.pkt);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
                return true;
            if (r < 0) {
                failure = makeError(r, QStringLiteral("encoding"));
                return false;
            }
            av_packet_rescale_ts(m.pkt, enc->time_base, st->time_base);
            m.pkt->stream_index = st->index;
            bytesSent += m.pkt->size;
            ++*counter;
            r = av_interleaved_write_frame(m.oc, m.pkt);
            if (r < 0) {
                failure = makeError(r, QStringLiteral("sending"));
                return false;
            }
        }
    };

    auto encodePicture = [&](const QImage& picture, double when) -> bool {
        // Qt's 32-bit formats are read by the scaler as BGRA bytes; any other format is converted
        // first.
        const QImage img = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
                               ? picture
                               : picture.convertToFormat(QImage::Format_RGB32);
        // Example at 30 fps: a first picture at t0+0.0483 s lands in slot 1.45, giving phase 0.45
        // and pts 1; one at t0+0.0817 s lands in slot 2.45 and gets pts 2. Before the first
        // picture the phase is -1, which clamps to 0.
        const double slot = (when - t0) * fps;
        if (framePhase < 0 && when >= t0)
            framePhase = slot - std::floor(slot);
        const qint64 pts = std::llround(slot - std::max(0.0, framePhase));
        if (when < t0 || pts <= lastVideoPts)
            return true; // before the connection, or a second picture in the same frame slot
        // Fill the frame: crop the picture to the output's aspect, then scale.
        const int iw = img.width(), ih = img.height();
        const double outAspect = double(size.width()) / size.height();
        int cw = iw, ch = ih;
        // Example: 1920x1080 into a square output gives cw 1080 and cx 420. Crop sizes are kept
        // even for 4:2:0 chroma and at least 2.
        if (double(iw) / ih > outAspect)
            cw = std::max(2, int(ih * outAspect) & ~1);
        else
            ch = std::max(2, int(iw / outAspect) & ~1);
        const int cx = ((iw - cw) / 2), cy = ((ih - ch) / 2);
        if (!m.sws || m.swsW != cw || m.swsH != ch) {
            sws_freeContext(m.sws);
            m.sws = sws_getContext(cw, ch, AV_PIX_FMT_BGRA, size.width(), size.height(), AV_PIX_FMT_YUV420P,
                                   SWS_BILINEAR, nullptr, nullptr, nullptr);
            m.swsW = cw, m.swsH = ch;
        }
        // A frame buffer that cannot be made writable skips this picture rather than failing the
        // stream.
        if (av_frame_make_writable(m.vframe) < 0)
            return true;
        // Starts at the crop's top-left pixel at 4 bytes per pixel; the full line stride steps
        // over the cropped margins.
        const uint8_t* src[1] = {img.constBits() + cy * img.bytesPerLine() + cx * 4};
        const int srcStride[1] = {int(img.bytesPerLine())};
        sws_scale(m.sws, src, srcStride, 0, ch, m.vframe->data, m.vframe->linesize);
        m.vframe->pts = pts;
        lastVideoPts = pts;
        int r = avcodec_send_frame(m.venc, m.vframe);
        if (r < 0) {
            failure = makeError(r, QStringLiteral("encoding"));
            return false;
        }
        return drain(m.venc, m.vst, &videoSent);
    };

    auto encodeDueAudio = [&]() -> bool {
        // Audio is paced by the clock. For example, 0.5 s after t0 at 44100 Hz is 22050 samples
        // due, and whole frames are encoded until fewer than one frame remains due. Without a
        // source, silence is sent.
        const qint64 due = qint64((CaptureVideoSource::captureNow() - t0) * m.aenc->sample_rate);
        const int n = m.aframe->nb_samples;
        while (due - audioSamples >= n) {
            if (audio_)
                audio_->read(pcm.data(), n);
            else
                std::fill(pcm.begin(), pcm.end(), 0);
            if (av_frame_make_writable(m.aframe) < 0)
                return true;
            for (int c = 0; c < channels; ++c) {
                auto* dst = reinterpret_cast<float*>(m.aframe->data[c]);
                for (int i = 0; i < n; ++i)
                    dst[i] = pcm[size_t(i) * channels + c] / 32768.0f;
            }
            m.aframe->pts = audioSamples;
            audioSamples += n;
            int r = avcodec_send_frame(m.aenc, m.aframe);
            if (r < 0) {
                failure = makeError(r, QStringLiteral("encoding audio"));
                return false;
            }
            if (!drain(m.aenc, m.ast, &audioSent))
                return false;
        }
        return true;
    };

    while (!stopping_ && !failed) {
        std::deque<std::pair<QImage, double>> batch;
        bool emptied = false;
        {
            std::unique_lock lock(queueMutex_);
            // The wait is capped at 10 ms so audio stays due-driven even when no pictures arrive.
            queueCv_.wait_for(lock, std::chrono::milliseconds(10), [this] { return stopping_ || !queue_.empty(); });
            // Takes the whole queue under the lock and encodes outside it, so pushVideoFrame never
            // waits on the encoder.
            batch.swap(queue_);
            if (bufferFull_) {
                bufferFull_ = false;
                emptied = true;
            }
        }
        if (emptied && reports_.bufferChanged)
            report([&] { reports_.bufferChanged(false); });
        for (auto& [img, when] : batch)
            if (!stopping_ && !encodePicture(img, when)) {
                failed = true;
                break;
            }
        if (!failed && !stopping_ && !encodeDueAudio())
            failed = true;

        const double now = CaptureVideoSource::captureNow();
        // Rates cover the actual span; for example, 60 video packets over 2 s report as 30 per
        // second, and the byte count becomes bits per second.
        if (!failed && now - statusStart >= settings_.statusInterval) {
            const double span = now - statusStart;
            LivePublisherStreamStatus s {videoSent / span, audioSent / span, bytesSent * 8.0 / span};
            videoSent = audioSent = bytesSent = 0;
            statusStart = now;
            if (reports_.status)
                report([&] { reports_.status(s); });
        }
    }

    if (audio_)
        audio_->stop();
    connected_ = false;
    // A failure not caused by stop() is reported as lost and skips the trailer; a failure during a
    // stop ends quietly.
    if (failed && !stopping_) {
        qWarning().noquote() << "publisher: connection to" << settings_.redactedUrl << "lost -" << failure.message;
        markFinished();
        if (reports_.lost)
            report([&] { reports_.lost(failure); });
        return;
    }
    if (!failed)
        av_write_trailer(m.oc); // bounded by the stop deadline
    qDebug().noquote() << "publisher: stopped publishing to" << settings_.redactedUrl;
    markFinished();
}

} // namespace kit
